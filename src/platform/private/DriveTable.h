#pragma once

#include "platform/Drive.h"
#include "platform/HostPath.h"
#include "platform/private/DriveProbe.h"

#include <string_view>
#include <vector>

namespace platform {

// The drive letters the program sees: c: is the host's root, and each further volume that a
// user would call a drive (media folders, network and optical mounts) gets the next letter from
// d:, in the order of its mount point.
class DriveTable {
public:
    // The most drives a table holds beside c: (d: to z:).
    static constexpr std::size_t MaxFurtherDrives = 'z' - 'd' + 1;

    DriveTable() = default;                         // no drives
    explicit DriveTable(std::vector<Drive> drives); // kept in letter order

    // Builds the table from a mount table in the format of /proc/self/mounts. Never fails: a line
    // it cannot read is skipped, and c: is there even when the table lacks "/". A mount point is
    // asked whether it holds a single file only where the kernel answers for it (not FUSE).
    static DriveTable fromMountTable(std::string_view mountsText, const DriveProbe& probe);

    // The same from a table in the format of /proc/self/mountinfo, which also tells which folder
    // of its file system each mount shows.
    static DriveTable fromMountInfo(std::string_view mountInfoText, const DriveProbe& probe);

    // The host's table: /proc/self/mountinfo (or /proc/self/mounts) and the host's probe. Asks
    // no medium anything: what it tells comes from the kernel's tables, the device links and
    // sysfs, so a volume whose daemon has stopped answering is listed all the same.
    static DriveTable readHost();

    // Every drive, in letter order.
    const std::vector<Drive>& drives() const { return drives_; }

    // The drive of a letter, either case; nullptr if there is none.
    const Drive* find(char letter) const;

    // The drive whose root is the longest one containing the absolute host path; nullptr for a
    // relative path or when no drive holds it.
    const Drive* driveHolding(const HostPath& hostPath) const;

private:
    std::vector<Drive> drives_;
};

} // namespace platform

#pragma once

#include "platform/Drive.h"

#include <string_view>
#include <vector>

namespace platform {

struct DriveProbe;

// The drives the program sees, in letter order.
class DriveTable {
public:
    DriveTable() = default;                         // no drives
    explicit DriveTable(std::vector<Drive> drives); // kept in letter order
    static DriveTable fromMountTable(std::string_view mountsText, const DriveProbe& probe);
    static DriveTable readHost(); // /proc/self/mounts, the host's probe
    const std::vector<Drive>& drives() const { return drives_; }
    const Drive* find(char letter) const;                       // either case; nullptr if none
    const Drive* driveHolding(std::string_view hostPath) const; // longest root containing it

private:
    std::vector<Drive> drives_;
};

} // namespace platform

#pragma once

#include "platform/HostPath.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Facts about a mounted device that the drive table cannot read from the mount table itself.
// None of these may open the volume: a drive with no medium must not be touched while the list
// of drives is built.
class DriveProbe {
public:
    virtual ~DriveProbe() = default;

    // The volume label of a device (the mount's source, such as "/dev/sdb1"), in UTF-8 and
    // unescaped; nothing when it has none or it cannot be told.
    virtual std::optional<std::string> volumeLabel(std::string_view device) const = 0;

    // True when the device's block device (or, for a partition, its disk) is removable.
    virtual bool isRemovable(std::string_view device) const = 0;

    // True when the mount point is a single file bound there rather than a folder. Asked only of
    // bind mounts whose file system the kernel answers for itself (never FUSE), as it looks at
    // the mount point.
    virtual bool holdsSingleFile(const HostPath& mountPoint) const = 0;
};

} // namespace platform

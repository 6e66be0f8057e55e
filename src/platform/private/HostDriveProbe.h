#pragma once

#include "platform/private/DriveProbe.h"

namespace platform {

// The host's answers: labels from the links under /dev/disk/by-label, removability from
// /sys/class/block. Only links, sysfs and, for holdsSingleFile, the mount point's own entry are
// read.
class HostDriveProbe : public DriveProbe {
public:
    std::optional<std::string> volumeLabel(std::string_view device) const override;
    bool isRemovable(std::string_view device) const override;
    bool holdsSingleFile(const HostPath& mountPoint) const override;

    // A name as udev writes it under /dev/disk/by-label ("\x20" for a space) made plain again.
    static std::string unescapeLabel(std::string_view name);
};

} // namespace platform

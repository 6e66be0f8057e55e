#pragma once

#include "platform/HostPath.h"
#include "platform/Text.h"

namespace platform {

// The kinds of drive the drive chooser tells apart, each with its own picture.
enum class DriveKind { Removable, Fixed, Network, CdRom, RamDisk };

// One drive letter and the host folder behind it.
struct Drive {
    char letter = 'c'; // lower case, 'a' to 'z'
    DriveKind kind = DriveKind::Fixed;
    HostPath hostRoot; // absolute host path of the drive's root, "/" for c:
    Text volumeLabel;  // code page 932; empty when the volume has none or it cannot be read
    Text networkName;  // code page 932, such as "//server/share"; empty unless a network drive
};

} // namespace platform

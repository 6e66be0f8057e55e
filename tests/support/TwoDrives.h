#pragma once

#include "platform/DriveTable.h"

#include <string>
#include <vector>

// The drives of a test that crosses drives: c: the host's root, d: a folder of the test's own
// (a second temporary tree), so that a move between them must copy.
inline platform::DriveTable twoDrives(const std::string& otherRoot) {
    using platform::Drive;
    using platform::DriveKind;
    return platform::DriveTable(std::vector<Drive>{
        Drive{'c', DriveKind::Fixed, platform::HostPath("/"), {}, {}},
        Drive{'d', DriveKind::Fixed, platform::HostPath(otherRoot), {}, {}},
    });
}

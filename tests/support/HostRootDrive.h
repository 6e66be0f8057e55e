#pragma once

#include "platform/DriveTable.h"

#include <vector>

// The one drive of a test that needs no other: c: is the host's root, so every host folder the
// test makes has a DOS path on it.
inline platform::DriveTable hostRootAsC() {
    return platform::DriveTable(std::vector<platform::Drive>{
        platform::Drive{'c', platform::DriveKind::Fixed, platform::HostPath("/"), {}, {}}});
}

#pragma once

#include "platform/CodePage932.h"
#include "platform/private/DriveTable.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The drives of the tests, and the DOS paths of host folders on them. c: is always the host's
// root, so every host folder a test makes has a DOS path on it.

// The one drive of a test that needs no other: c:.
inline platform::DriveTable hostRootAsC() {
    return platform::DriveTable(std::vector<platform::Drive>{
        platform::Drive{'c', platform::DriveKind::Fixed, platform::HostPath("/"), {}, {}}});
}

// The drives of a test that crosses drives: c: and d: a folder of the test's own (a second
// temporary tree, a volume), so that a move between them must copy.
inline platform::DriveTable twoDrives(const std::string& otherRoot) {
    using platform::Drive;
    using platform::DriveKind;
    return platform::DriveTable(std::vector<Drive>{
        Drive{'c', DriveKind::Fixed, platform::HostPath("/"), {}, {}},
        Drive{'d', DriveKind::Fixed, platform::HostPath(otherRoot), {}, {}},
    });
}

// The DOS path on c: of a host path, "\" in place of "/": "/tmp/v7Ab12Cd" is "C:\tmp\v7Ab12Cd".
// A DOS name below it ("SUB\A.TXT") is added as it is written; nothing for "".
inline std::string dosPathOnC(std::string_view hostPath, std::string_view below = {}) {
    std::string path = "C:" + std::string(hostPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!below.empty())
        path += "\\" + std::string(below);
    return path;
}

// The same path as the expansion gives it: upper case.
inline std::string expandedOnC(std::string_view hostPath, std::string_view below = {}) {
    return platform::CodePage932::toUpper(dosPathOnC(hostPath, below));
}

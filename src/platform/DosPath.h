#pragma once

#include "platform/Text.h"

#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// Pure rules on DOS path texts (code page 932, "\" separators, drive letters).
class DosPath {
public:
    // The current directory of a drive letter as "C:\DIR", or nothing when there is no such
    // drive.
    using CurrentDirectoryOf = std::function<std::optional<Text>(char letter)>;

    // The part after the last "\" or ":", or the whole text; a second byte 0x5C is no "\".
    static Text extractFileName(std::string_view path);

    // The drive letter a path names (its first character when the second is ":"), in lower
    // case, or 0 when it names none.
    static char driveOf(std::string_view path);

    // The absolute, upper-case form of a path: the drive's current directory put in front of a
    // relative path (the root when the drive has none), "." dropped, ".." dropping the name
    // before it but never the root, each name cut to 8 bytes before its first "." and 3 after
    // each ".", a trailing "\" kept. No length check and no cut of the whole.
    static Text expand(std::string_view path, char currentDrive,
                       const CurrentDirectoryOf& currentDirectoryOf);
};

} // namespace platform

#pragma once

namespace platform {

// The system's I/O error codes, as the program's messages know them. A code without a name here
// can still occur (static_cast from its number); its message is the generic one.
enum class DosError : int {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidDrive = 15,
    ReadPastEnd = 100,
    DiskFull = 101,
    NotNumeric = 106,
};

inline constexpr int codeOf(DosError error) {
    return static_cast<int>(error);
}

} // namespace platform

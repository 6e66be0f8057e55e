#pragma once

namespace platform {

// The system's I/O error codes, as the program's messages know them. InvalidHandle, NotSameDevice,
// GeneralFailure and InvalidParameter have no message of their own: theirs is the generic one, as
// for a code without a name here (static_cast from its number).
enum class DosError : int {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidDrive = 15,
    NotSameDevice = 17,
    GeneralFailure = 31,
    InvalidParameter = 87,
    ReadPastEnd = 100,
    DiskFull = 101,
    NotNumeric = 106,
};

inline constexpr int codeOf(DosError error) {
    return static_cast<int>(error);
}

} // namespace platform

#pragma once

#include "platform/DosError.h"

#include <expected>

namespace platform {

// What a failed host call was about: a missing entry is "file not found" for the last name of a
// path and "path not found" for a directory on the way to it.
enum class MissingEntry { File, Path };

// The one place where the host's errno values become the program's error codes.
class PosixError {
public:
    // ENOENT 2 or 3 (as missing says); ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL 3; EACCES, EPERM,
    // EROFS, EBUSY, ETXTBSY, EEXIST, EISDIR, ENOTEMPTY 5; EMFILE, ENFILE 4; ENOSPC, EDQUOT,
    // EFBIG 101; ENXIO 5; EXDEV 17 (not the same device); EBADF 6 (invalid handle); anything else
    // 31 (general failure).
    static DosError fromErrno(int error, MissingEntry missing = MissingEntry::File);
    // The failure that errno names now, ready to return as a std::expected's error.
    static std::unexpected<DosError> lastFailure(MissingEntry missing = MissingEntry::File);
};

} // namespace platform

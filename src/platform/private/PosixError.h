#pragma once

#include "platform/DosError.h"

#include <expected>
#include <type_traits>
#include <utility>

namespace platform {

// What a failed host call was about: a missing entry is "file not found" for the last name of a
// path and "path not found" for a directory on the way to it.
enum class MissingEntry { File, Path };

// The one place where the host's errno values become the program's error codes.
class PosixError {
public:
    // ENOENT 2 or 3 (as missing says); ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL 3; EACCES, EPERM,
    // EROFS, EBUSY, ETXTBSY, EEXIST, EISDIR, ENOTEMPTY 5; EMFILE, ENFILE 4; ENOSPC, EDQUOT,
    // EFBIG 101; ENXIO 5; EXDEV 17 (not the same device); EBADF 6 (invalid handle); ENOTCONN,
    // ECONNABORTED, ECONNRESET, ESHUTDOWN, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, ENODEV,
    // ENOMEDIUM 15 (invalid drive: the medium went away); EIO and anything else 31 (general
    // failure).
    static DosError fromErrno(int error, MissingEntry missing = MissingEntry::File);
    // The failure that a host call's errno names, ready to return as a std::expected's error.
    static std::unexpected<DosError> failure(int error, MissingEntry missing = MissingEntry::File);

    // A host call's outcome with its errno, if any, as the program's error code.
    template <class T>
    static std::expected<T, DosError> translated(std::expected<T, int> outcome,
                                                 MissingEntry missing = MissingEntry::File) {
        if (!outcome)
            return failure(outcome.error(), missing);
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(*outcome);
    }
};

} // namespace platform

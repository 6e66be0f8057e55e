/*
 * Turns a host errno into the DosError the file services report: ENOENT by what the caller says
 * was missing, the rest by a search of a fixed table.
 */
#include "platform/private/PosixError.h"

#include <array>
#include <cerrno>

namespace platform {

namespace {

// The table's size is written out, so a new row needs a higher count.
struct ErrnoCode {
    int error;
    DosError code;
};

// One errno to a line.
// clang-format off
constexpr std::array<ErrnoCode, 20> table{{
    {ENOTDIR, DosError::PathNotFound},
    {ENAMETOOLONG, DosError::PathNotFound},
    {ELOOP, DosError::PathNotFound},
    {EINVAL, DosError::PathNotFound},
    {EACCES, DosError::AccessDenied},
    {EPERM, DosError::AccessDenied},
    {EROFS, DosError::AccessDenied},
    {EBUSY, DosError::AccessDenied},
    {ETXTBSY, DosError::AccessDenied},
    {EEXIST, DosError::AccessDenied},
    {EISDIR, DosError::AccessDenied},
    {ENOTEMPTY, DosError::AccessDenied},
    {EMFILE, DosError::TooManyOpenFiles},
    {ENFILE, DosError::TooManyOpenFiles},
    {ENOSPC, DosError::DiskFull},
    {EDQUOT, DosError::DiskFull},
    {EFBIG, DosError::DiskFull},
    {EXDEV, DosError::NotSameDevice},
    {EBADF, DosError::InvalidHandle},
    {ENXIO, DosError::AccessDenied},
}};
// clang-format on

} // namespace

// ENOENT has no row because one errno stands for two codes, FileNotFound or PathNotFound.
DosError PosixError::fromErrno(int error, MissingEntry missing) {
    if (error == ENOENT)
        return missing == MissingEntry::File ? DosError::FileNotFound : DosError::PathNotFound;
    for (const auto& row : table)
        if (row.error == error)
            return row.code;
    // An errno without a row, such as EIO, ends here.
    return DosError::GeneralFailure;
}

// Wrapped so that a function returning any std::expected with a DosError can return it directly.
std::unexpected<DosError> PosixError::failure(int error, MissingEntry missing) {
    return std::unexpected(fromErrno(error, missing));
}

} // namespace platform

/*
 * Opens a path only as the regular file an earlier stat described, by comparing that status with
 * an fstat of the new descriptor; a mismatch ends in AccessDenied.
 */
#include "platform/private/RegularFile.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/PosixError.h"

namespace platform {

std::expected<UniqueFd, DosError> RegularFile::openExamined(const char* host, int flags,
                                                            const struct stat& before) {
    struct stat opened {};
    return openExamined(host, flags, before, opened);
}

std::expected<UniqueFd, DosError> RegularFile::openExamined(const char* host, int flags,
                                                            const struct stat& before,
                                                            struct stat& opened) {
    // The type is not known yet: O_NONBLOCK keeps a FIFO from stalling the open, O_NOCTTY a
    // terminal from becoming the controlling one.
    auto fd = VEKO74_TRY(
        PosixError::translated(HostCalls::open(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
    opened = VEKO74_TRY(PosixError::translated(HostCalls::fstat(fd.get())));
    if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino)
        return std::unexpected(DosError::AccessDenied);
    return fd;
}

std::expected<UniqueFd, DosError> RegularFile::openForWriting(const char* host,
                                                              struct stat& before) {
    before = VEKO74_TRY(PosixError::translated(HostCalls::stat(host)));
    // Without O_TRUNC the old bytes stay until the caller writes over them.
    return openExamined(host, O_WRONLY, before);
}

} // namespace platform

#include "platform/private/RegularFile.h"

#include "platform/private/PosixError.h"

#include <fcntl.h>

namespace platform {

std::expected<UniqueFd, DosError> RegularFile::openExamined(const char* host, int flags,
                                                            const struct stat& before) {
    UniqueFd fd(::open(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return PosixError::lastFailure();
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0)
        return PosixError::lastFailure();
    if (!S_ISREG(after.st_mode) || after.st_dev != before.st_dev || after.st_ino != before.st_ino)
        return std::unexpected(DosError::AccessDenied);
    return fd;
}

std::expected<UniqueFd, DosError> RegularFile::openForWriting(const char* host,
                                                              struct stat& before) {
    if (::stat(host, &before) != 0)
        return PosixError::lastFailure();
    return openExamined(host, O_WRONLY, before);
}

} // namespace platform

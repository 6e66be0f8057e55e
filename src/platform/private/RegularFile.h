#pragma once

#include "platform/DosError.h"
#include "platform/private/UniqueFd.h"

#include <sys/stat.h>

#include <expected>

namespace platform {

// Opening a regular file that was looked at first, so that a FIFO or a device put in its place
// in between is never opened as it.
class RegularFile {
public:
    // Opens the regular file that was just looked at, without blocking on it, and refuses it
    // when another entry took its place in between.
    static std::expected<UniqueFd, DosError> openExamined(const char* host, int flags,
                                                          const struct stat& before);
    // The same, telling what the open file is now (its status through the descriptor).
    static std::expected<UniqueFd, DosError>
    openExamined(const char* host, int flags, const struct stat& before, struct stat& opened);

    // Opens an existing regular file for writing as openExamined does, after looking at it;
    // before is what was seen.
    static std::expected<UniqueFd, DosError> openForWriting(const char* host, struct stat& before);
};

} // namespace platform

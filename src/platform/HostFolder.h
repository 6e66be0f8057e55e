#pragma once

#include "platform/DosError.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Host folders as the DOS side reads them: the names they hold, and host paths joined and split
// at "/".
class HostFolder {
public:
    // The names of a host directory without "." and "..", in the host's order.
    static std::expected<std::vector<std::string>, DosError> names(const std::string& host);

    // The host path of name inside directory.
    static std::string join(const std::string& directory, std::string_view name);

    // The folder holding a host path ("/" for an entry of the root).
    static std::string parentOf(const std::string& host);
};

} // namespace platform

#pragma once

#include "platform/DosError.h"
#include "platform/HostPath.h"

#include <expected>
#include <string>
#include <vector>

namespace platform {

// Host folders as the DOS side reads them: the names they hold, and host paths joined and split
// at "/".
class HostFolder {
public:
    // The names of a host directory without "." and "..", in the host's order.
    static std::expected<std::vector<HostPath>, DosError> names(const HostPath& host);

    // The host path of name (one host name) inside directory.
    static HostPath join(const HostPath& directory, const HostPath& name);

    // The folder holding an absolute host path ("/" for an entry of the root).
    static HostPath parentOf(const HostPath& host);
};

} // namespace platform

/*
 * Lists host folders with errors translated for the DOS side, and joins and splits paths purely as
 * text.
 */
#include "platform/private/HostFolder.h"

#include "platform/private/HostCalls.h"
#include "platform/private/PosixError.h"

namespace platform {

std::expected<std::vector<HostPath>, DosError> HostFolder::names(const HostPath& host) {
    return PosixError::translated(HostCalls::folderNames(host.c_str()), MissingEntry::Path);
}

HostPath HostFolder::join(const HostPath& directory, const HostPath& name) {
    std::string path = directory.bytes();
    // Avoids a double slash at the root: "/" and "usr" give "/usr".
    if (!path.ends_with('/'))
        path += '/';
    path += name.bytes();
    return HostPath(std::move(path));
}

HostPath HostFolder::parentOf(const HostPath& host) {
    const auto slash = host.bytes().rfind('/');
    // "/usr/bin" gives "/usr"; "/usr" has its slash at 0 and gives "/", not an empty path.
    return HostPath(slash == 0 || slash == std::string::npos ? "/" : host.bytes().substr(0, slash));
}

} // namespace platform

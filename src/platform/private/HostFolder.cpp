#include "platform/private/HostFolder.h"

#include "platform/private/PosixError.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

namespace platform {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

} // namespace

std::expected<std::vector<HostPath>, DosError> HostFolder::names(const HostPath& host) {
    DirectoryStream directory(::opendir(host.c_str()));
    if (!directory)
        return PosixError::lastFailure(MissingEntry::Path);
    std::vector<HostPath> names;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(directory.get());
        if (!entry)
            break;
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.emplace_back(std::string(name));
    }
    if (errno != 0)
        return PosixError::lastFailure(MissingEntry::Path);
    return names;
}

HostPath HostFolder::join(const HostPath& directory, const HostPath& name) {
    std::string path = directory.bytes();
    if (!path.ends_with('/'))
        path += '/';
    path += name.bytes();
    return HostPath(std::move(path));
}

HostPath HostFolder::parentOf(const HostPath& host) {
    auto slash = host.bytes().rfind('/');
    return HostPath(slash == 0 ? "/" : host.bytes().substr(0, slash));
}

} // namespace platform

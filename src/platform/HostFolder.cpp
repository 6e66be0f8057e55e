/*
 * Lists a host directory through the POSIX directory calls, and joins and splits host paths purely
 * as text.
 */
#include "platform/HostFolder.h"

#include "platform/PosixError.h"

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

std::expected<std::vector<std::string>, DosError> HostFolder::names(const std::string& host) {
    DirectoryStream directory(::opendir(host.c_str()));
    if (!directory)
        return PosixError::lastFailure(MissingEntry::Path);
    std::vector<std::string> names;
    for (;;) {
        // readdir gives null both at the end and on failure; only errno, cleared before each call,
        // tells them apart.
        errno = 0;
        dirent* entry = ::readdir(directory.get());
        if (!entry)
            break;
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name);
    }
    // A failure midway drops the names gathered so far.
    if (errno != 0)
        return PosixError::lastFailure(MissingEntry::Path);
    return names;
}

std::string HostFolder::join(const std::string& directory, std::string_view name) {
    std::string path = directory;
    // "/" and "a" give "/a", not "//a".
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

std::string HostFolder::parentOf(const std::string& host) {
    auto slash = host.rfind('/');
    // For "/a" the slash is at 0 and substr would give an empty text; "/a/b" gives "/a".
    return slash == 0 ? "/" : host.substr(0, slash);
}

} // namespace platform

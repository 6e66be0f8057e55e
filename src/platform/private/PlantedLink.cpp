#include "platform/private/PlantedLink.h"

#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"

namespace platform {

bool PlantedLink::refusesWriting(const struct stat& entry, const struct stat& folder, uid_t user) {
    constexpr mode_t SharedSticky = S_ISVTX | S_IWOTH;
    return S_ISLNK(entry.st_mode) && (folder.st_mode & SharedSticky) == SharedSticky &&
           entry.st_uid != user && entry.st_uid != folder.st_uid;
}

bool PlantedLink::refusesWritingAt(const HostPath& host) {
    const auto entry = HostCalls::lstat(host.c_str());
    if (!entry || !S_ISLNK(entry->st_mode))
        return false;
    const auto folder = HostCalls::stat(HostFolder::parentOf(host).c_str());
    return folder && refusesWriting(*entry, *folder, HostCalls::geteuid());
}

} // namespace platform

/*
 * Judges from status data whether a write through a name in a shared sticky folder may go ahead,
 * and which inode it must then arrive at. The verdict from judge is later held against the status
 * of the file the name led to, in reaches.
 */
#include "platform/private/PlantedLink.h"

#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"

namespace platform {

namespace {

// Both bits must be set: mode 1777 matches, 1755 and 0777 do not.
constexpr mode_t SharedSticky = S_ISVTX | S_IWOTH;

bool anothersIn(const struct stat& entry, const struct stat& folder, uid_t user) {
    return (folder.st_mode & SharedSticky) == SharedSticky && entry.st_uid != user &&
           entry.st_uid != folder.st_uid;
}

} // namespace

bool PlantedLink::refusesWriting(const struct stat& entry, const struct stat& folder, uid_t user) {
    return S_ISLNK(entry.st_mode) && anothersIn(entry, folder, user);
}

PlantedLink::Verdict PlantedLink::judge(const HostPath& host,
                                        const std::optional<struct stat>& seen) {
    const auto entry = seen ? HostResult<struct stat>(*seen) : HostCalls::lstat(host.c_str());
    if (!entry)
        return {};
    // The user's own entry is nobody else's, whatever its folder.
    const uid_t user = HostCalls::geteuid();
    if (entry->st_uid == user)
        return {};
    // stat follows links, so a folder named through a link is judged by its own mode and owner.
    const auto folder = HostCalls::stat(HostFolder::parentOf(host).c_str());
    if (!folder || !anothersIn(*entry, *folder, user))
        return {};
    if (S_ISLNK(entry->st_mode))
        return {.refused = true, .mustReach = std::nullopt};
    return {.refused = false, .mustReach = File{entry->st_dev, entry->st_ino}};
}

bool PlantedLink::reaches(const struct stat& file, const Verdict& verdict) {
    return !verdict.mustReach ||
           (file.st_dev == verdict.mustReach->device && file.st_ino == verdict.mustReach->inode);
}

} // namespace platform

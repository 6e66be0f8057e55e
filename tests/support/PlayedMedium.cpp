#include "support/PlayedMedium.h"

#include "platform/NoReplaceRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

PlayedMedium::Refusals refused;
std::atomic<int> noReplaceRenameCalls = 0;
std::atomic<int> hardLinkCalls = 0;
bool inForce = false;

int refuse(int error) {
    errno = error;
    return -1;
}

const platform::HostCalls Played{
    .renameat2 =
        [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
            if (flags & RENAME_NOREPLACE) {
                ++noReplaceRenameCalls;
                if (refused.noReplaceFlag)
                    return refuse(refused.noReplaceFlag);
            }
            return platform::HostCalls::host().renameat2(fromFolder, from, toFolder, to, flags);
        },
    .linkat =
        [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
            ++hardLinkCalls;
            if (refused.hardLinks)
                return refuse(refused.hardLinks);
            return platform::HostCalls::host().linkat(fromFolder, from, toFolder, to, flags);
        },
    .fallocate =
        [](int fd, int mode, off_t offset, off_t length) {
            if (refused.reserving)
                return refuse(refused.reserving);
            return platform::HostCalls::host().fallocate(fd, mode, offset, length);
        },
    .fstatvfs =
        [](int fd, struct statvfs* volume) {
            const int counted = platform::HostCalls::host().fstatvfs(fd, volume);
            if (counted == 0 && refused.freeShownBeyond > 0 && volume->f_frsize > 0) {
                const auto more =
                    static_cast<fsblkcnt_t>(refused.freeShownBeyond) / volume->f_frsize;
                volume->f_bfree += more;
                volume->f_bavail += more;
            }
            if (counted == 0 && refused.heldBackForRoot > 0 && volume->f_frsize > 0)
                volume->f_bfree +=
                    static_cast<fsblkcnt_t>(refused.heldBackForRoot) / volume->f_frsize;
            return counted;
        },
    .fchmod =
        [](int fd, mode_t mode) {
            if (refused.modes)
                return refuse(refused.modes);
            return platform::HostCalls::host().fchmod(fd, mode);
        },
    .fchown =
        [](int fd, uid_t owner, gid_t group) {
            if (refused.owners)
                return refuse(refused.owners);
            return platform::HostCalls::host().fchown(fd, owner, group);
        },
    .utimensat =
        [](int folder, const char* path, const timespec times[2], int flags) {
            if (refused.times)
                return refuse(refused.times);
            return platform::HostCalls::host().utimensat(folder, path, times, flags);
        },
};

} // namespace

PlayedMedium::PlayedMedium(Refusals refusals) {
    if (inForce)
        throw std::logic_error("one played medium at a time");
    inForce = true;
    refused = refusals;
    noReplaceRenameCalls = 0;
    hardLinkCalls = 0;
    platform::NoReplaceRename::forgetRefusals();
    platform::HostCalls::install(&Played);
}

PlayedMedium::~PlayedMedium() {
    platform::HostCalls::install(nullptr);
    platform::NoReplaceRename::forgetRefusals();
    inForce = false;
}

int PlayedMedium::noReplaceRenames() const {
    return noReplaceRenameCalls;
}

int PlayedMedium::hardLinks() const {
    return hardLinkCalls;
}

#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <ctime>

namespace platform {

// The host calls whose outcome depends on what the file system below supports: looking a name
// up (with case ignored on some media), the rename that never replaces, hard links, reserving
// blocks, counting free room, and carrying modes, owners and times. The platform makes them
// through the table in force, so that a test can play, on any disk, a medium that refuses one of
// them. Each entry behaves as the host call of its name (result and errno).
struct HostCalls {
    int (*lstat)(const char* path, struct stat* status);
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fstatvfs)(int fd, struct statvfs* volume);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*utimensat)(int folder, const char* path, const timespec times[2], int flags);

    // The host's own calls.
    static const HostCalls& host();
    // The table in force: the host's unless another was installed.
    static const HostCalls& active();
    // Puts another table in force (nullptr: the host's) and gives the one in force before, so
    // that it can be put back. The table must outlive its use.
    static const HostCalls* install(const HostCalls* calls);

    // True for the errors with which a medium says that it keeps no modes, owners or times
    // (ENOSYS, EPERM, ENOTSUP, EOPNOTSUPP): a copy or save goes on without them.
    static bool keptNotByMedium(int error);
};

} // namespace platform

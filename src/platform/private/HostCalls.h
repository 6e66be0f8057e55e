#pragma once

#include "platform/HostPath.h"
#include "platform/Seam.h"
#include "platform/private/HostResult.h"
#include "platform/private/UniqueFd.h"

// The host's types and constants (flags, modes, signal numbers) for the callers; the calls
// themselves are made only in HostCalls.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The mount id in statx, which older host headers do not name.
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace platform {

// Every call the platform makes to the host, each once: one function per host call, named after
// it, returning its value or its errno. read, write, fallocate and waitpid, which a signal can
// interrupt before they did anything (EINTR), are made again; other calls report EINTR as they
// get it. A few functions make a fixed run of calls that would otherwise be written out wherever
// they are needed; each says which. No other unit of the platform calls the host. Each call that
// may wait on a medium lets the services' lock go while the host works (ServicesLock).
class HostCalls {
public:
    // The calls whose outcome depends on what the file system below supports: looking a name
    // up (with case ignored on some media), the rename that never replaces, hard links,
    // reserving blocks, counting free room, carrying modes, owners and times, and reading (which
    // fails, or ends early, on a medium that went away). They go
    // through the table in mediumCallsSeam, so that a test can play, on any disk, a medium that
    // refuses one of them. Each entry behaves as the host call of its name (result and errno);
    // openUnnamed is open with O_TMPFILE, which FUSE media refuse; createNew is open with
    // O_CREAT | O_EXCL, whose mode a medium that keeps no modes may not give the file.
    struct MediumCalls {
        int (*lstat)(const char* path, struct stat* status);
        int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags);
        int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
        int (*fallocate)(int fd, int mode, off_t offset, off_t length);
        int (*fstatvfs)(int fd, struct statvfs* volume);
        int (*fchmod)(int fd, mode_t mode);
        int (*fchown)(int fd, uid_t owner, gid_t group);
        int (*utimensat)(int folder, const char* path, const timespec times[2], int flags);
        ssize_t (*read)(int fd, void* bytes, size_t count);
        int (*openUnnamed)(const char* folder, int flags, mode_t mode);
        int (*createNew)(const char* path, int flags, mode_t mode);
    };
    // The host's own medium calls.
    static const MediumCalls& hostMedium();

    // True for the errors with which a medium says that it keeps no modes, owners or times
    // (ENOSYS, EPERM, ENOTSUP, EOPNOTSUPP): a copy or save goes on without them.
    static bool keptNotByMedium(int error);

    // Descriptors.
    static HostResult<UniqueFd> open(const char* path, int flags, mode_t mode = 0);
    static HostResult<UniqueFd> openat(int folder, const char* path, int flags, mode_t mode = 0);
    // A file without a name in the folder (open with O_TMPFILE and these flags). Medium's.
    static HostResult<UniqueFd> openUnnamed(const char* folder, int flags, mode_t mode);
    // A new file of a unique name made from pattern ("…XXXXXX"), which it fills in, opened for
    // reading and writing with these flags and made with this mode (less the umask), as
    // mkostemp makes one with 0600: each try names a file with createNew. Medium's.
    static HostResult<UniqueFd> makeUnique(std::string& pattern, int flags, mode_t mode);
    // The descriptor is gone whatever close says; EINTR is no failure of the data.
    static HostResult<> close(int fd);
    static HostResult<std::size_t> read(int fd, void* bytes, std::size_t count); // medium's
    // Reads until count bytes are in or the file ends: fewer only at its end.
    static HostResult<std::size_t> readFully(int fd, void* bytes, std::size_t count);
    // Writes until every byte is out; a write that takes none counts as a full disk (ENOSPC).
    // Safe between fork and exec.
    static HostResult<> writeFully(int fd, const void* bytes, std::size_t count);
    static HostResult<off_t> lseek(int fd, off_t offset, int whence);
    static HostResult<> ftruncate(int fd, off_t length);
    static HostResult<> truncate(const char* path, off_t length);
    static HostResult<> fsync(int fd);
    static HostResult<> futimens(int fd, const timespec times[2]);
    static HostResult<> fallocate(int fd, int mode, off_t offset, off_t length); // medium's
    static HostResult<> fchmod(int fd, mode_t mode);                             // medium's
    static HostResult<> fchown(int fd, uid_t owner, gid_t group);                // medium's
    // fcntl F_SETFD: the descriptor's own flags (FD_CLOEXEC).
    static HostResult<> setDescriptorFlags(int fd, int flags);

    // Entries and their status.
    static HostResult<struct stat> stat(const char* path);
    // lstat: a medium that answers each look-up with the entry's status (FUSE, NFS) is not
    // asked for the status once more just after it gave it (statx with AT_STATX_DONT_SYNC).
    static HostResult<struct stat> lstat(const char* path); // medium's
    static HostResult<struct stat> fstat(int fd);
    // fstat of a file this program has just opened or made: what the medium said of it then,
    // without asking again (statx with AT_STATX_DONT_SYNC); elsewhere as fstat.
    static HostResult<struct stat> fstatAsOpened(int fd);
    static HostResult<struct statx> statx(int folder, const char* path, int flags, unsigned mask);
    static HostResult<struct statvfs> fstatvfs(int fd); // medium's
    static HostResult<> access(const char* path, int mode);
    // realpath: the path with every link, "." and ".." resolved.
    static HostResult<HostPath> realpath(const char* path);

    // What a path names with links followed, and whether it was reached: where a link leads
    // nowhere, the link itself is what there is. fstatat, then fstatat without following links
    // where the first failed; the first one's error where both fail.
    enum class LinkEnd { Reached, Dangling };
    struct EntryStatus {
        struct stat status {};
        LinkEnd end = LinkEnd::Reached;
    };
    static HostResult<EntryStatus> entryStatus(int folder, const char* path);

    // The names of a directory without "." and "..", in the host's order: open, getdents64
    // until the end, close.
    static HostResult<std::vector<HostPath>> folderNames(const char* path);

    // The entries of an open folder but "." and "..", read in one pass in the host's order
    // (getdents64 until the end): each name with its type as the folder tells it (DT_DIR,
    // DT_REG, DT_LNK, ...; DT_UNKNOWN where the medium does not say). The names stay in the
    // blocks read, each ended by a NUL, so none is copied.
    struct FolderEntries {
        struct Entry {
            std::string_view name; // name.data() is NUL-terminated
            unsigned char type = 0;
        };
        std::vector<Entry> entries;
        std::vector<std::unique_ptr<char[]>> blocks;
    };
    static HostResult<FolderEntries> folderEntries(int folder);

    static HostResult<> unlink(const char* path);
    static HostResult<> unlinkat(int folder, const char* path, int flags);
    static HostResult<> rename(const char* from, const char* to);
    static HostResult<> renameat(int fromFolder, const char* from, int toFolder, const char* to);
    static HostResult<> renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                  unsigned flags); // medium's
    static HostResult<> linkat(int fromFolder, const char* from, int toFolder, const char* to,
                               int flags); // medium's
    // Gives an unnamed file (O_TMPFILE) open on fd the name path: linkat of its /proc/self/fd
    // entry. The host's own call: an unnamed file exists only where the host can make one.
    static HostResult<> linkOpenFile(int fd, const char* path);
    static HostResult<> mkdir(const char* path, mode_t mode);
    static HostResult<> mkdirat(int folder, const char* path, mode_t mode);
    static HostResult<> utimensat(int folder, const char* path, const timespec times[2],
                                  int flags); // medium's

    // The process.
    static pid_t getpid();
    static uid_t geteuid();
    static gid_t getegid();
    // The file mode creation mask, as /proc/self/status shows it; where it does not, read by
    // umask and given back at once.
    static mode_t currentUmask();
    static HostResult<rlimit> getrlimit(int resource);
    static HostResult<HostPath> getcwd();
    static HostResult<> chdir(const char* path);
    // chdir as the file services make it, under their lock: should the calling thread be
    // parked as it comes back (its call given up), the latest change asked for since is made
    // again, so a late answer does not leave the process elsewhere. Not for a forked child.
    static HostResult<> changeWorkingDirectory(const char* path);
    // getenv: the variable's value, or null where it is not set.
    static const char* getenv(const char* name);
    static std::time_t time();
    // The wall clock to the nanosecond, as the host stamps the times of files (CLOCK_REALTIME).
    static timespec wallClock();
    // When this boot began, by the wall clock: the time less how long the host has been up.
    static std::time_t bootTime();
    // localtime_r.
    static std::tm localtime(std::time_t time);

    // Starting programs. Everything a child calls between fork and exec is safe there.
    // pipe2: the reading end, then the writing end.
    static HostResult<std::pair<UniqueFd, UniqueFd>> pipe2(int flags);
    static HostResult<pid_t> fork();
    static HostResult<> setsid();
    static HostResult<> dup2(int fd, int target);
    // execv: returns only when it failed, with its errno.
    static int execv(const char* path, char* const arguments[]);
    // _exit.
    [[noreturn]] static void exitAtOnce(int status);
    // waitpid for a child's end; its status.
    static HostResult<int> waitpid(pid_t child);

    // Signals.
    static HostResult<struct sigaction> currentAction(int signal); // sigaction, asking only
    static HostResult<> sigaction(int signal, const struct sigaction& action);
    // A handler for the signal with an empty mask (sigemptyset) and the flags given.
    static struct sigaction actionOf(void (*handler)(int), int flags);
    // Every signal to its default action and none blocked, as a program started should find
    // them: sigprocmask, then sigaction for each signal.
    static void restoreDefaultSignals();
    static void raise(int signal);
};

// The medium calls in force: the host's unless a test put others in place.
extern Seam<const HostCalls::MediumCalls> mediumCallsSeam;

} // namespace platform

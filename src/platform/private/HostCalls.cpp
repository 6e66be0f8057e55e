/*
 * Turns Linux system calls into functions that give either a value or the errno of the failed
 * call. Functions that may wait on a file system keep a ServicesLock::InHost alive around the
 * call. Those whose outcome depends on what the file system supports go through the table that
 * medium() fetches, which by default leads to the host's own calls. New descriptors pass through
 * made(), which registers their closing with InHost before a UniqueFd takes them over. State kept
 * between calls is small: the generator behind makeUnique, and the last working directory asked
 * for, which changeWorkingDirectory uses to correct a late answer.
 */
#include "platform/private/HostCalls.h"

#include "platform/private/ServicesLock.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

namespace platform {

namespace {

// statx's answer in stat's form.
void toStat(const struct statx& from, struct stat& to) {
    // Clears the whole struct first, so members that are not assigned below read as zero and not
    // as leftovers of the caller's.
    to = {};
    to.st_dev = makedev(from.stx_dev_major, from.stx_dev_minor);
    to.st_ino = from.stx_ino;
    to.st_mode = from.stx_mode;
    to.st_nlink = from.stx_nlink;
    to.st_uid = from.stx_uid;
    to.st_gid = from.stx_gid;
    to.st_rdev = makedev(from.stx_rdev_major, from.stx_rdev_minor);
    to.st_size = static_cast<off_t>(from.stx_size);
    to.st_blksize = static_cast<blksize_t>(from.stx_blksize);
    to.st_blocks = static_cast<blkcnt_t>(from.stx_blocks);
    to.st_atim = {from.stx_atime.tv_sec, from.stx_atime.tv_nsec};
    to.st_mtim = {from.stx_mtime.tv_sec, from.stx_mtime.tv_nsec};
    to.st_ctim = {from.stx_ctime.tv_sec, from.stx_ctime.tv_nsec};
}

// fstatat, with the status the host holds where the medium just gave it: the look-up of the
// name (or the open) brought it, and asking again would cost one more request to a medium that
// caches nothing.
int statusAsKnown(int folder, const char* path, int flags, struct stat* status) {
    struct statx answer {};
    // On failure the caller's status stays untouched and errno is still statx's, so callers can
    // report it as they would after fstatat.
    if (::statx(folder, path, flags | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &answer) != 0)
        return -1;
    toStat(answer, *status);
    return 0;
}

// Designated initializers must keep the order in which MediumCalls declares its members, and an
// entry left out would be null and crash on its first use. A new medium call therefore needs a
// member there and an entry here.
const HostCalls::MediumCalls Host{
    .lstat =
        [](const char* path, struct stat* status) {
            return statusAsKnown(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, status);
        },
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .fallocate = ::fallocate,
    .fstatvfs = ::fstatvfs,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .utimensat = ::utimensat,
    .read = ::read,
    .openUnnamed = [](const char* folder, int flags,
                      mode_t mode) { return ::open(folder, flags | O_TMPFILE, mode); },
    .createNew = [](const char* path, int flags,
                    mode_t mode) { return ::open(path, flags | O_CREAT | O_EXCL, mode); },
};

// Fetched anew for each call and not kept, so a table put into the seam counts from the next call
// on.
const HostCalls::MediumCalls& medium() {
    return mediumCallsSeam.get();
}

// Must come straight after the failed call, before anything else can change errno. Inside a return
// statement that holds even with an InHost or a unique_ptr in scope: the return value is built
// before the locals are destroyed.
std::unexpected<int> lastError() {
    return std::unexpected(errno);
}

// The outcome of a call that returns 0 or -1 with errno.
HostResult<> outcome(int result) {
    if (result != 0)
        return lastError();
    return {};
}

// Takes over ownership of fd. A negative fd is read as a call that has just failed, so errno must
// still be that call's.
HostResult<UniqueFd> descriptor(int fd) {
    if (fd < 0)
        return lastError();
    return UniqueFd(fd);
}

// The descriptor a host call made, closed should its thread be parked as the call comes back.
HostResult<UniqueFd> made(ServicesLock::InHost& inHost, int fd) {
    // The undo is registered only for a real descriptor. After a failed call nothing runs between
    // the call and descriptor(), which keeps errno intact.
    if (fd >= 0)
        inHost.undoIfParked([fd] { ::close(fd); });
    return descriptor(fd);
}

// One write, made again where a signal interrupted it before it wrote anything.
HostResult<std::size_t> writeOnce(int fd, const void* bytes, std::size_t count) {
    // One InHost spans all the retries. A short write is returned as it is; writeFully carries on
    // with the rest.
    const ServicesLock::InHost inHost;
    for (;;) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written >= 0)
            return static_cast<std::size_t>(written);
        if (errno != EINTR)
            return lastError();
    }
}

} // namespace

// constinit makes the compiler reject any initialization at run time, so the seam is ready even
// for code that runs while other static objects are still being constructed.
constinit Seam<const HostCalls::MediumCalls> mediumCallsSeam(&HostCalls::hostMedium);

// The old descriptor is closed before the new one is stored, so fd must not be the one already
// held. A negative fd leaves the object empty, and the next reset then closes nothing. A failure
// of close is dropped here; a caller who needs to know of it uses HostCalls::close.
void UniqueFd::reset(int fd) noexcept {
    const ServicesLock::InHost inHost;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

const HostCalls::MediumCalls& HostCalls::hostMedium() {
    return Host;
}

bool HostCalls::keptNotByMedium(int error) {
    // ENOTSUP and EOPNOTSUPP are the same number on Linux, though POSIX lets them differ. EPERM
    // also comes from a change the user has no right to make, and that case counts as true as
    // well.
    return error == ENOSYS || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

HostResult<UniqueFd> HostCalls::open(const char* path, int flags, mode_t mode) {
    // Constructed before the call in the next line runs, so it covers the whole wait, and it is
    // not const because made() registers an undo on it.
    ServicesLock::InHost inHost;
    return made(inHost, ::open(path, flags, mode));
}

HostResult<UniqueFd> HostCalls::openat(int folder, const char* path, int flags, mode_t mode) {
    ServicesLock::InHost inHost;
    return made(inHost, ::openat(folder, path, flags, mode));
}

HostResult<UniqueFd> HostCalls::openUnnamed(const char* folder, int flags, mode_t mode) {
    ServicesLock::InHost inHost;
    return made(inHost, medium().openUnnamed(folder, flags, mode));
}

HostResult<UniqueFd> HostCalls::makeUnique(std::string& pattern, int flags, mode_t mode) {
    static constexpr std::string_view Characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::size_t Unique = 6;
    // Refuses a pattern without the six placeholders before anything is drawn or made, so the
    // caller's string is unchanged in that case.
    if (pattern.size() < Unique || !pattern.ends_with("XXXXXX"))
        return std::unexpected(EINVAL);
    // A temporary named so is left to the sweep, which knows the program's names.
    ServicesLock::InHost inHost;
    static std::mutex drawing;
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        {
            // The generator is shared by all threads, so drawing needs the lock. It is released
            // before the file is made, so a slow medium does not hold up other threads that only
            // want a name.
            const std::lock_guard drawn(drawing);
            // Overwrites the last six characters by position, so a later attempt need not restore
            // the X's. For "save-XXXXXX", 11 characters long, it fills positions 5 to 10 and
            // leaves "save-" alone.
            for (std::size_t i = pattern.size() - Unique; i < pattern.size(); ++i)
                pattern[i] = Characters[random() % Characters.size()];
        }
        const int fd = medium().createNew(pattern.c_str(), flags | O_RDWR, mode);
        if (fd >= 0)
            return made(inHost, fd);
        // Only a name already taken is worth another draw; any other error would meet the next
        // name too. The exclusive creation is what detects the clash, so no separate check is
        // needed that another process could slip past.
        if (errno != EEXIST)
            return lastError();
    }
    // A hundred names in a row were taken. The pattern now holds the last one tried, which belongs
    // to somebody else's file.
    return std::unexpected(EEXIST);
}

HostResult<> HostCalls::close(int fd) {
    const ServicesLock::InHost inHost;
    // close is not repeated after EINTR: Linux has released the number by then, and a second close
    // could hit a descriptor that another thread has just been given.
    if (::close(fd) != 0 && errno != EINTR)
        return lastError();
    return {};
}

HostResult<std::size_t> HostCalls::read(int fd, void* bytes, std::size_t count) {
    const ServicesLock::InHost inHost;
    for (;;) {
        const ssize_t got = medium().read(fd, bytes, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return lastError();
    }
}

// Takes no InHost itself, since each read() does. With count 10 and reads of 4, 3 and 0 bytes it
// returns 7. If a read fails, the error is returned and the number of bytes already stored is
// lost, so the buffer should then be treated as unusable.
HostResult<std::size_t> HostCalls::readFully(int fd, void* bytes, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        const auto got = read(fd, static_cast<char*>(bytes) + received, count - received);
        if (!got)
            return got;
        if (*got == 0)
            break;
        received += *got;
    }
    return received;
}

// With count 10 and a first write of 6, the second call starts at byte 6 and asks for 4. After an
// error the caller cannot tell how much went out, and a count of 0 succeeds without calling the
// host.
HostResult<> HostCalls::writeFully(int fd, const void* bytes, std::size_t count) {
    const char* from = static_cast<const char*>(bytes);
    while (count > 0) {
        const auto written = writeOnce(fd, from, count);
        if (!written)
            return std::unexpected(written.error());
        // Without this a write that keeps taking nothing would loop forever.
        if (*written == 0)
            return std::unexpected(ENOSPC);
        from += *written;
        count -= *written;
    }
    return {};
}

HostResult<off_t> HostCalls::lseek(int fd, off_t offset, int whence) {
    const ServicesLock::InHost inHost;
    const off_t reached = ::lseek(fd, offset, whence);
    if (reached < 0)
        return lastError();
    return reached;
}

HostResult<> HostCalls::ftruncate(int fd, off_t length) {
    const ServicesLock::InHost inHost;
    return outcome(::ftruncate(fd, length));
}

HostResult<> HostCalls::truncate(const char* path, off_t length) {
    const ServicesLock::InHost inHost;
    return outcome(::truncate(path, length));
}

HostResult<> HostCalls::fsync(int fd) {
    const ServicesLock::InHost inHost;
    return outcome(::fsync(fd));
}

HostResult<> HostCalls::futimens(int fd, const timespec times[2]) {
    const ServicesLock::InHost inHost;
    return outcome(::futimens(fd, times));
}

HostResult<> HostCalls::fallocate(int fd, int mode, off_t offset, off_t length) {
    const ServicesLock::InHost inHost;
    for (;;) {
        if (medium().fallocate(fd, mode, offset, length) == 0)
            return {};
        if (errno != EINTR)
            return lastError();
    }
}

HostResult<> HostCalls::fchmod(int fd, mode_t mode) {
    const ServicesLock::InHost inHost;
    return outcome(medium().fchmod(fd, mode));
}

HostResult<> HostCalls::fchown(int fd, uid_t owner, gid_t group) {
    const ServicesLock::InHost inHost;
    return outcome(medium().fchown(fd, owner, group));
}

HostResult<> HostCalls::setDescriptorFlags(int fd, int flags) {
    // outcome() takes any value but 0 as failure, so fcntl's result is first reduced to 0 or -1.
    return outcome(::fcntl(fd, F_SETFD, flags) == -1 ? -1 : 0);
}

HostResult<struct stat> HostCalls::stat(const char* path) {
    const ServicesLock::InHost inHost;
    struct stat status {};
    if (::stat(path, &status) != 0)
        return lastError();
    return status;
}

HostResult<struct stat> HostCalls::lstat(const char* path) {
    const ServicesLock::InHost inHost;
    struct stat status {};
    if (medium().lstat(path, &status) != 0)
        return lastError();
    return status;
}

HostResult<struct stat> HostCalls::fstat(int fd) {
    const ServicesLock::InHost inHost;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return lastError();
    return status;
}

HostResult<struct stat> HostCalls::fstatAsOpened(int fd) {
    const ServicesLock::InHost inHost;
    struct stat status {};
    // An empty path with AT_EMPTY_PATH makes statx describe the descriptor itself and not an entry
    // below it.
    if (statusAsKnown(fd, "", AT_EMPTY_PATH, &status) != 0)
        return lastError();
    return status;
}

// Success does not mean that every field asked for was filled in: the caller has to check stx_mask
// for those it needs.
HostResult<struct statx> HostCalls::statx(int folder, const char* path, int flags, unsigned mask) {
    const ServicesLock::InHost inHost;
    struct statx status {};
    if (::statx(folder, path, flags, mask, &status) != 0)
        return lastError();
    return status;
}

HostResult<struct statvfs> HostCalls::fstatvfs(int fd) {
    const ServicesLock::InHost inHost;
    struct statvfs volume {};
    if (medium().fstatvfs(fd, &volume) != 0)
        return lastError();
    return volume;
}

HostResult<> HostCalls::access(const char* path, int mode) {
    const ServicesLock::InHost inHost;
    return outcome(::access(path, mode));
}

HostResult<HostPath> HostCalls::realpath(const char* path) {
    const ServicesLock::InHost inHost;
    // Given a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free and not delete.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr),
                                                               &std::free);
    if (!resolved)
        return lastError();
    return HostPath(resolved.get());
}

HostResult<HostCalls::EntryStatus> HostCalls::entryStatus(int folder, const char* path) {
    const ServicesLock::InHost inHost;
    EntryStatus entry;
    if (::fstatat(folder, path, &entry.status, 0) == 0)
        return entry;
    // Saved because the second fstatat may overwrite errno. For a link to a missing file the first
    // call fails with ENOENT, the second finds the link, and the entry is Dangling; a link that
    // loops (ELOOP) ends the same way. Where nothing has that name both fail, and the first error
    // is reported.
    const int error = errno;
    if (::fstatat(folder, path, &entry.status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::unexpected(error);
    entry.end = LinkEnd::Dangling;
    return entry;
}

HostResult<std::vector<HostPath>> HostCalls::folderNames(const char* path) {
    const ServicesLock::InHost inHost;
    // Read straight from the descriptor: opendir would ask the folder's status on top, one
    // request more to a medium that caches nothing.
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    // Owns the descriptor from here on, so each return below closes it, the error return included.
    const UniqueFd folder(fd);
    // The records are read in place through a dirent64 pointer, so the buffer needs that type's
    // alignment.
    alignas(struct dirent64) char buffer[32768];
    std::vector<HostPath> names;
    for (;;) {
        const ssize_t got = ::getdents64(folder.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Names gathered so far are dropped: the caller gets the complete list or an error,
            // never a part of it.
            return lastError();
        }
        if (got == 0)
            break;
        // Records differ in length, so the step is each one's own d_reclen and not the size of the
        // struct. With records of 24 and 32 bytes, at goes 0, 24, 56 and stops as got is 56.
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            // The name is copied because the next getdents64 overwrites the buffer it lies in.
            if (name != "." && name != "..")
                names.emplace_back(std::string(name));
            at += entry->d_reclen;
        }
    }
    return names;
}

HostResult<HostCalls::FolderEntries> HostCalls::folderEntries(int folder) {
    const ServicesLock::InHost inHost;
    // Blocks of this size stay below malloc's own mapping threshold and hold some 1,500
    // entries each.
    constexpr std::size_t BlockSize = 64 * 1024;
    // Reading starts at the descriptor's current position and leaves it at the end, so a second
    // call on the same descriptor finds nothing unless it is rewound first. The descriptor stays
    // the caller's.
    FolderEntries read;
    for (;;) {
        // Each read gets a block of its own, because the names in entries point into it and
        // reusing one would change them.
        auto block = std::make_unique_for_overwrite<char[]>(BlockSize);
        const ssize_t filled = ::getdents64(folder, block.get(), BlockSize);
        if (filled < 0)
            return lastError();
        if (filled == 0)
            break;
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block.get() + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                read.entries.push_back({name, entry->d_type});
            at += entry->d_reclen;
        }
        // Moving the pointer leaves the bytes where they are, so the views stay valid. They do so
        // only as long as blocks lives: a name kept beyond the FolderEntries must be copied.
        read.blocks.push_back(std::move(block));
    }
    return read;
}

HostResult<> HostCalls::unlink(const char* path) {
    const ServicesLock::InHost inHost;
    return outcome(::unlink(path));
}

HostResult<> HostCalls::unlinkat(int folder, const char* path, int flags) {
    const ServicesLock::InHost inHost;
    return outcome(::unlinkat(folder, path, flags));
}

HostResult<> HostCalls::rename(const char* from, const char* to) {
    const ServicesLock::InHost inHost;
    return outcome(::rename(from, to));
}

HostResult<> HostCalls::renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    const ServicesLock::InHost inHost;
    return outcome(::renameat(fromFolder, from, toFolder, to));
}

HostResult<> HostCalls::renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                  unsigned flags) {
    const ServicesLock::InHost inHost;
    return outcome(medium().renameat2(fromFolder, from, toFolder, to, flags));
}

HostResult<> HostCalls::linkat(int fromFolder, const char* from, int toFolder, const char* to,
                               int flags) {
    const ServicesLock::InHost inHost;
    return outcome(medium().linkat(fromFolder, from, toFolder, to, flags));
}

HostResult<> HostCalls::linkOpenFile(int fd, const char* path) {
    const ServicesLock::InHost inHost;
    // For fd 7 this is "/proc/self/fd/7", a link to the open file. AT_SYMLINK_FOLLOW below is
    // needed to reach the file; without it the call would try to link the /proc entry itself. An
    // existing path is not replaced but gives EEXIST.
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    return outcome(::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW));
}

HostResult<> HostCalls::mkdir(const char* path, mode_t mode) {
    const ServicesLock::InHost inHost;
    return outcome(::mkdir(path, mode));
}

HostResult<> HostCalls::mkdirat(int folder, const char* path, mode_t mode) {
    const ServicesLock::InHost inHost;
    return outcome(::mkdirat(folder, path, mode));
}

HostResult<> HostCalls::utimensat(int folder, const char* path, const timespec times[2],
                                  int flags) {
    const ServicesLock::InHost inHost;
    return outcome(medium().utimensat(folder, path, times, flags));
}

pid_t HostCalls::getpid() {
    return ::getpid();
}

uid_t HostCalls::geteuid() {
    return ::geteuid();
}

gid_t HostCalls::getegid() {
    return ::getegid();
}

mode_t HostCalls::currentUmask() {
    // The mask belongs to the whole process, and a copy runs on a thread of its own: setting it
    // to nothing for a moment would let another thread's new file go without it.
    if (const auto status = open("/proc/self/status", O_RDONLY | O_CLOEXEC)) {
        char text[4096];
        const auto got = readFully(status->get(), text, sizeof text - 1);
        // A failed read counts as empty text, so the search finds nothing and the function falls
        // through to umask.
        const std::string_view lines(text, got.value_or(0));
        // The leading newline ties the match to the start of a line. The searched text is 8
        // characters long, which is why the digits begin at at + 8.
        if (const auto at = lines.find("\nUmask:\t"); at != std::string_view::npos) {
            mode_t mask = 0;
            std::size_t digit = at + 8;
            // The value is octal: "0022" goes 0, 0, 2, 18, and 18 is octal 022. Reading stops at
            // the first character that is no octal digit.
            for (; digit < lines.size() && lines[digit] >= '0' && lines[digit] <= '7'; ++digit)
                mask = static_cast<mode_t>(mask * 8 + (lines[digit] - '0'));
            if (digit > at + 8)
                return mask;
        }
    }
    // Kernels before 4.7 do not show it: read by setting it and giving it back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

HostResult<rlimit> HostCalls::getrlimit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return lastError();
    return limit;
}

HostResult<HostPath> HostCalls::getcwd() {
    const ServicesLock::InHost inHost;
    // With a null buffer and size 0, glibc allocates as much as the path needs, so no length limit
    // is set here; the result is released with free.
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current)
        return lastError();
    return HostPath(current.get());
}

namespace {

// The working directory the latest change asked for, in the order the changes were asked for
// (under the services' lock), which is not always the order in which the host made them.
std::mutex& wantedMutex() {
    // Never deleted, as is the string below, so a thread still at work while the process runs its
    // exit destructors does not meet a destroyed object.
    static auto* mutex = new std::mutex;
    return *mutex;
}
// Returns the shared string itself, so the caller must hold wantedMutex() for as long as it uses
// the reference.
std::string& wanted() {
    static auto* path = new std::string;
    return *path;
}

// Gives a copy made under the mutex, so the caller can compare it and pass it to chdir without
// holding the lock during a slow call.
std::string wantedNow() {
    const std::lock_guard lock(wantedMutex());
    return wanted();
}

} // namespace

// Does not record the path in wanted(), so the correction in changeWorkingDirectory knows nothing
// of a change made here.
HostResult<> HostCalls::chdir(const char* path) {
    const ServicesLock::InHost inHost;
    return outcome(::chdir(path));
}

HostResult<> HostCalls::changeWorkingDirectory(const char* path) {
    {
        // Recorded before InHost lets the services' lock go; afterwards another thread's change
        // could be recorded first and the order of the requests would be lost.
        const std::lock_guard lock(wantedMutex());
        wanted() = path;
    }
    ServicesLock::InHost inHost;
    if (::chdir(path) != 0)
        return lastError();
    // A change given up that the host made after all, after a later one: the later one is made
    // again. Another change made meanwhile is seen on the next turn.
    inHost.undoIfParked([own = std::string(path)] {
        // Say this call asked for "/a" and a later one for "/b": they differ, so chdir("/b") is
        // made, then tried becomes "/b" and the wish is read again. If it is still "/b" the loop
        // ends; if it is now "/c", it goes round once more. With no later request nothing is done.
        // The path is captured as a string so that it does not depend on the caller's pointer.
        for (std::string latest = wantedNow(), tried = own; latest != tried;
             tried = latest, latest = wantedNow())
            if (::chdir(latest.c_str()) != 0)
                return;
    });
    return {};
}

const char* HostCalls::getenv(const char* name) {
    // The pointer leads into the process's environment: the caller must not free it, and a later
    // setenv or putenv of the name may invalidate it.
    return std::getenv(name);
}

std::time_t HostCalls::time() {
    return std::time(nullptr);
}

timespec HostCalls::wallClock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::time_t HostCalls::bootTime() {
    timespec now{};
    timespec up{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &up);
    // CLOCK_BOOTTIME also counts time spent suspended, which CLOCK_MONOTONIC would leave out.
    // Fractions are dropped before subtracting, so results can differ by a second: 1000.1 less
    // 100.9 gives 900, and 0.8 seconds later 1000.9 less 101.7 gives 899. Setting the wall clock
    // shifts the result too, so compare it with some tolerance.
    return now.tv_sec - up.tv_sec;
}

std::tm HostCalls::localtime(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

HostResult<std::pair<UniqueFd, UniqueFd>> HostCalls::pipe2(int flags) {
    int ends[2];
    if (::pipe2(ends, flags) != 0)
        return lastError();
    return std::pair{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Returns in both processes, with 0 in the child. The child has only the calling thread, and a
// lock another thread held at that moment stays locked there, so until exec it must keep to
// async-signal-safe calls.
HostResult<pid_t> HostCalls::fork() {
    const pid_t child = ::fork();
    if (child < 0)
        return lastError();
    return child;
}

HostResult<> HostCalls::setsid() {
    return outcome(::setsid() < 0 ? -1 : 0);
}

HostResult<> HostCalls::dup2(int fd, int target) {
    // dup2 returns the target number, which outcome() would take as failure, hence the mapping.
    // The copy does not inherit FD_CLOEXEC and so survives exec, but where fd equals target
    // nothing changes and the flag stays set.
    return outcome(::dup2(fd, target) < 0 ? -1 : 0);
}

int HostCalls::execv(const char* path, char* const arguments[]) {
    ::execv(path, arguments);
    return errno;
}

void HostCalls::exitAtOnce(int status) {
    ::_exit(status);
}

HostResult<int> HostCalls::waitpid(pid_t child) {
    const ServicesLock::InHost inHost;
    int status = 0;
    for (;;) {
        // The status is the raw one, to be read with WIFEXITED, WEXITSTATUS and the like: an exit
        // code of 3 arrives as 768. The pid returned is dropped, so child should name one process.
        if (::waitpid(child, &status, 0) >= 0)
            return status;
        if (errno != EINTR)
            return lastError();
    }
}

HostResult<struct sigaction> HostCalls::currentAction(int signal) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) != 0)
        return lastError();
    return action;
}

HostResult<> HostCalls::sigaction(int signal, const struct sigaction& action) {
    return outcome(::sigaction(signal, &action, nullptr));
}

struct sigaction HostCalls::actionOf(void (*handler)(int), int flags) {
    struct sigaction action {};
    // The handler takes only the signal number, so flags must not contain SA_SIGINFO, which calls
    // for the three-argument form.
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return action;
}

void HostCalls::restoreDefaultSignals() {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const struct sigaction standard = actionOf(SIG_DFL, 0);
    // Exec resets caught signals by itself but passes on ignored ones, so each is set explicitly.
    // SIGKILL and SIGSTOP refuse the change, and that error is ignored on purpose, as the loop has
    // to go on to the rest.
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
}

void HostCalls::raise(int signal) {
    ::raise(signal);
}

} // namespace platform

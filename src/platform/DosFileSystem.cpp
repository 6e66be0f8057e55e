#include "platform/DosFileSystem.h"

#include "platform/CodePage932.h"
#include "platform/DesktopTrash.h"
#include "platform/DirectoryListing.h"
#include "platform/DosNames.h"
#include "platform/DosPath.h"
#include "platform/DosPattern.h"
#include "platform/HostFolder.h"
#include "platform/PathResolver.h"
#include "platform/PosixError.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace platform {

namespace {

std::unexpected<DosError> failure(DosError error) {
    return std::unexpected(error);
}

std::unexpected<DosError> lastError(MissingEntry missing = MissingEntry::File) {
    return std::unexpected(PosixError::fromErrno(errno, missing));
}

using LastName = PathResolver::LastName;
using Names = PathResolver::Names;

std::expected<void, DosError> writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (written == 0)
            return failure(DosError::DiskFull);
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

// True when count more bytes at the descriptor's offset stay within the process's file size
// limit; past it only a direct write gets the host's refusal to the caller in time.
bool belowSizeLimit(int fd, std::size_t count) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY)
        return true;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset >= 0 && static_cast<rlim_t>(offset) + count <= limit.rlim_cur;
}

// Removes a temporary file unless it has been put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_)
            ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

// An unnamed file in the folder, where the host can make one and can later give it a name
// through /proc: neither SIGKILL nor a power cut can then leave a partial file behind. An
// invalid descriptor where it cannot (a file system without O_TMPFILE, no /proc); the hidden
// file beside the target serves then, and reports any failure the folder has.
UniqueFd openUnnamed(const std::string& folder) {
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    if (!canName)
        return UniqueFd(-1);
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// Gives a complete unnamed file a hidden name beside its target (".v7" and six random
// characters, as mkstemp makes them), so that it takes the target's place as a named
// replacement does.
std::expected<std::string, DosError> nameUnnamed(int fd, const std::string& folder) {
    static constexpr std::string_view Characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".v7";
        for (int i = 0; i < 6; ++i)
            name += Characters[random() % Characters.size()];
        std::string path = HostFolder::join(folder, name);
        if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return path;
        if (errno != EEXIST)
            return lastError(MissingEntry::Path);
    }
    return failure(DosError::AccessDenied);
}

// Opens the regular file that was just looked at, without blocking on it, and refuses it when
// another entry took its place in between.
std::expected<UniqueFd, DosError> openExamined(const char* host, int flags,
                                               const struct stat& before) {
    UniqueFd fd(::open(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return lastError();
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0)
        return lastError();
    if (!S_ISREG(after.st_mode) || after.st_dev != before.st_dev || after.st_ino != before.st_ino)
        return failure(DosError::AccessDenied);
    return fd;
}

// Makes sure that the volume takes length bytes of an open file before the first of them is
// written over its old ones: the blocks are reserved where the file system can (those the file
// holds count), elsewhere the free room must cover what the file lacks; the process's file size
// limit must let it grow so far too.
std::expected<void, DosError> reserveRoom(int fd, std::int64_t length, const struct stat& before) {
    if (length <= 0)
        return {};
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(length) > limit.rlim_cur)
        return failure(DosError::DiskFull);
    int reserved = 0;
    do
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return {};
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
        // A refusal may leave part of the blocks taken beyond the end; they go back, and with
        // them the time stamp the cut would change.
        struct stat after {};
        if (::fstat(fd, &after) == 0 && after.st_blocks > before.st_blocks &&
            ::ftruncate(fd, before.st_size) == 0) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::futimens(fd, times);
        }
        return failure(PosixError::fromErrno(error));
    }
    struct statvfs volume {};
    if (::fstatvfs(fd, &volume) != 0)
        return lastError();
    const auto blocks = ::geteuid() == 0 ? volume.f_bfree : volume.f_bavail;
    const auto room =
        static_cast<std::int64_t>(blocks) * static_cast<std::int64_t>(volume.f_frsize);
    const auto held = static_cast<std::int64_t>(before.st_blocks) * 512;
    if (length > held && length - held > room)
        return failure(DosError::DiskFull);
    return {};
}

// A new file that the volume has no room to make is refused as a full directory was, with
// access denied: nothing could be created. An existing file merely could not be replaced.
std::unexpected<DosError> failureBeside(bool targetExists) {
    if (!targetExists && (errno == ENOSPC || errno == EDQUOT))
        return failure(DosError::AccessDenied);
    return lastError(MissingEntry::Path);
}

} // namespace

DosFileSystem::DosFileSystem(DriveTable drives, std::string startDirectory)
    : resolver_(std::move(drives), std::move(startDirectory)) {}

bool DosFileSystem::isHeldDenyingWrite(dev_t device, ino_t inode) const {
    return std::ranges::any_of(open_, [&](const auto& item) {
        const OpenFile& file = item.second;
        return file.share == ShareMode::DenyWrite && file.device == device && file.inode == inode;
    });
}

// The refusals of every write to an existing entry: directories, anything but a regular file
// (dangling links included), read-only files and files held with writing denied.
std::expected<void, DosError> DosFileSystem::refuseWriting(const std::string& host) {
    struct stat status {};
    if (::stat(host.c_str(), &status) != 0) {
        struct stat link {};
        if (::lstat(host.c_str(), &link) == 0)
            return failure(DosError::AccessDenied);
        return lastError();
    }
    if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0 ||
        isHeldDenyingWrite(status.st_dev, status.st_ino))
        return failure(DosError::AccessDenied);
    return {};
}

std::expected<FileHandle, DosError> DosFileSystem::remember(UniqueFd fd, ShareMode share,
                                                            Access access) {
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return lastError();
    FileHandle handle = fd.get();
    OpenFile& file = open_[handle];
    file.fd = std::move(fd);
    file.device = status.st_dev;
    file.inode = status.st_ino;
    file.share = share;
    file.access = access;
    return handle;
}

DosFileSystem::OpenFile* DosFileSystem::find(FileHandle handle) {
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

DosFileSystem::~DosFileSystem() {
    for (auto& item : open_) {
        OpenFile& file = item.second;
        // A replacement never finished takes nobody's place (an unnamed one goes by itself).
        if (file.replacement && file.replacement->unnamed)
            continue;
        if (file.replacement && !file.replacement->temporary.empty())
            ::unlink(file.replacement->temporary.c_str());
        else if (file.replacement)
            static_cast<void>(finishReplacement(
                *file.replacement, Outcome::Discard,
                settleInPlace(file.fd.get(), *file.replacement, Outcome::Discard, {})));
        else if (file.access == Access::Writing)
            static_cast<void>(writeOut(file));
    }
}

// Hands a writer's buffered bytes to the host. A failure sticks to the handle: some of its
// bytes may never reach the file, so no later write or close may look good.
std::expected<void, DosError> DosFileSystem::writeOut(OpenFile& file) {
    if (file.failedWrite)
        return failure(*file.failedWrite);
    HandleBuffer& behind = file.buffer;
    if (behind.empty())
        return {};
    auto written = writeAll(file.fd.get(), behind.waitingBytes(), behind.waiting());
    behind.clear();
    if (!written)
        file.failedWrite = written.error();
    return written;
}

// Another handle on the file must see, or cut, what this program wrote before it.
void DosFileSystem::writeOutWritersOf(dev_t device, ino_t inode) {
    for (auto& item : open_) {
        OpenFile& file = item.second;
        if (file.access == Access::Writing && file.device == device && file.inode == inode)
            static_cast<void>(writeOut(file)); // a failure stays with the writer's handle
    }
}

std::expected<std::uint16_t, DosError> DosFileSystem::attributes(std::string_view path) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = resolver_.resolve(path, LastName::MustExist, Names::HostOnly);
    if (!resolved)
        return std::unexpected(resolved.error());
    std::string_view name =
        resolved->components.empty() ? std::string_view() : resolved->components.back().host;
    struct stat status {};
    if (::stat(resolved->host.c_str(), &status) == 0)
        return DirectoryListing::attributeWord(name, status);
    const int error = errno;
    if (::lstat(resolved->host.c_str(), &status) == 0)
        return DirectoryListing::danglingWord(name);
    return failure(PosixError::fromErrno(error));
}

std::expected<FileHandle, DosError> DosFileSystem::openForReading(std::string_view path,
                                                                  ShareMode share) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = resolver_.resolve(path, LastName::MustExist, Names::HostOnly);
    if (!resolved)
        return std::unexpected(resolved.error());
    // Look before opening: a FIFO or a device is never opened at all.
    struct stat before {};
    if (::stat(resolved->host.c_str(), &before) != 0)
        return ::lstat(resolved->host.c_str(), &before) == 0 ? failure(DosError::AccessDenied)
                                                             : lastError();
    if (!S_ISREG(before.st_mode))
        return failure(DosError::AccessDenied);
    auto fd = openExamined(resolved->host.c_str(), O_RDONLY, before);
    if (!fd)
        return std::unexpected(fd.error());
    // Denying others the right to write cannot be had while this program writes the file.
    if (share == ShareMode::DenyWrite && std::ranges::any_of(open_, [&](const auto& item) {
            return item.second.access == Access::Writing && item.second.device == before.st_dev &&
                   item.second.inode == before.st_ino;
        }))
        return failure(DosError::AccessDenied);
    writeOutWritersOf(before.st_dev, before.st_ino);
    return remember(std::move(*fd), share, Access::Reading);
}

// The entry a whole new content would be written to; the last name may be missing. The root
// of a drive is no file and is refused.
std::expected<PathResolver::Resolved, DosError>
DosFileSystem::resolveForWriting(std::string_view path) {
    if (path.empty())
        return failure(DosError::PathNotFound);
    auto resolved = resolver_.resolve(path, LastName::MayBeMissing, Names::HostOnly);
    if (resolved && resolved->components.empty())
        return failure(DosError::AccessDenied);
    return resolved;
}

std::expected<FileHandle, DosError> DosFileSystem::create(std::string_view path) {
    auto resolved = resolveForWriting(path);
    if (!resolved)
        return std::unexpected(resolved.error());
    const char* host = resolved->host.c_str();
    if (!resolved->exists) {
        // O_EXCL: never through a link, never onto an entry that appeared meanwhile.
        UniqueFd fd(::open(host, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (!fd)
            return lastError(MissingEntry::Path);
        return remember(std::move(fd), ShareMode::DenyNone, Access::Writing);
    }
    if (auto refused = refuseWriting(resolved->host); !refused)
        return std::unexpected(refused.error());
    struct stat before {};
    if (::stat(host, &before) != 0)
        return lastError();
    auto fd = openExamined(host, O_WRONLY, before);
    if (!fd)
        return std::unexpected(fd.error());
    writeOutWritersOf(before.st_dev, before.st_ino);
    if (::ftruncate(fd->get(), 0) != 0)
        return lastError();
    return remember(std::move(*fd), ShareMode::DenyNone, Access::Writing);
}

std::expected<FileHandle, DosError> DosFileSystem::createReplacement(std::string_view path,
                                                                     std::int64_t length) {
    return openReplacement(path, length, Durability::AsWritten, IncompleteInPlace::Removed);
}

std::expected<FileHandle, DosError> DosFileSystem::openReplacement(std::string_view path,
                                                                   std::int64_t length,
                                                                   Durability durability,
                                                                   IncompleteInPlace incomplete) {
    auto resolved = resolveForWriting(path);
    if (!resolved)
        return std::unexpected(resolved.error());

    Replacement replacement;
    replacement.target = resolved->host;
    replacement.targetExists = resolved->exists;
    replacement.durability = durability;
    replacement.incomplete = incomplete;
    if (resolved->exists) {
        if (auto refused = refuseWriting(resolved->host); !refused)
            return std::unexpected(refused.error());
        // Replace the file a link leads to, not the link.
        char real[PATH_MAX];
        if (!::realpath(resolved->host.c_str(), real))
            return lastError();
        replacement.target = real;
        struct stat old {};
        if (::stat(real, &old) != 0)
            return lastError();
        replacement.mode = old.st_mode & 07777;
        replacement.owner = old.st_uid;
        replacement.group = old.st_gid;
        // A new file renamed over one name would leave the other names with the old bytes.
        if (old.st_nlink > 1)
            return openInPlace(std::move(replacement), length);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        replacement.mode = 0666 & ~mask;
    }

    if (auto unnamed = openUnnamedReplacement(replacement))
        return *unnamed;
    std::string pattern = HostFolder::join(HostFolder::parentOf(replacement.target), ".v7XXXXXX");
    UniqueFd fd(::mkstemp(pattern.data()));
    if (!fd) {
        // A folder that refuses new entries still lets its writable files be written.
        if (resolved->exists && (errno == EACCES || errno == EPERM || errno == EROFS))
            return openInPlace(std::move(replacement), length);
        return failureBeside(resolved->exists);
    }
    TemporaryFile temporary(pattern);
    ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    auto handle = remember(std::move(fd), ShareMode::DenyNone, Access::Writing);
    if (!handle)
        return handle;
    temporary.keep(); // from here the handle removes it, when it is closed or discarded
    replacement.temporary = pattern;
    open_[*handle].replacement = std::move(replacement);
    return handle;
}

// The file itself is written where a file beside it cannot work. Nothing is cut before the
// bytes are in: they go over the old ones from the start, and only once the volume is known to
// take all of them, so a refusal leaves the former content whole.
std::expected<FileHandle, DosError> DosFileSystem::openInPlace(Replacement replacement,
                                                               std::int64_t length) {
    const char* host = replacement.target.c_str();
    struct stat before {};
    if (::stat(host, &before) != 0)
        return lastError();
    auto fd = openExamined(host, O_WRONLY, before);
    if (!fd)
        return std::unexpected(fd.error());
    if (auto room = reserveRoom(fd->get(), length, before); !room)
        return std::unexpected(room.error());
    writeOutWritersOf(before.st_dev, before.st_ino);
    auto handle = remember(std::move(*fd), ShareMode::DenyNone, Access::Writing);
    if (!handle)
        return handle;
    replacement.temporary.clear();
    replacement.formerLength = before.st_size;
    open_[*handle].replacement = std::move(replacement);
    return handle;
}

// The replacement as an unnamed file beside its target, where the host can make one; nullopt
// where it cannot.
std::optional<std::expected<FileHandle, DosError>>
DosFileSystem::openUnnamedReplacement(Replacement& replacement) {
    UniqueFd fd = openUnnamed(HostFolder::parentOf(replacement.target));
    if (!fd)
        return std::nullopt;
    auto handle = remember(std::move(fd), ShareMode::DenyNone, Access::Writing);
    if (!handle)
        return handle;
    replacement.unnamed = true;
    open_[*handle].replacement = std::move(replacement);
    return handle;
}

// The end of a write in place, while its descriptor is still open. Put in place, the file is
// cut to the bytes written. Dropped before any byte reached it, it keeps its former content and
// gives back the room reserved beyond its end; dropped later, it holds the bytes that reached it.
std::expected<void, DosError> DosFileSystem::settleInPlace(int fd, Replacement& replacement,
                                                           Outcome outcome,
                                                           std::expected<void, DosError> written) {
    const off_t reached = ::lseek(fd, 0, SEEK_CUR);
    if (reached < 0)
        return written ? lastError() : written;
    if (outcome == Outcome::PutInPlace && written)
        return ::ftruncate(fd, reached) == 0 ? written : lastError();
    if (reached == 0) {
        replacement.formerKept = true;
        static_cast<void>(::ftruncate(fd, replacement.formerLength));
    } else {
        static_cast<void>(::ftruncate(fd, reached));
    }
    return written;
}

std::expected<std::int32_t, DosError> DosFileSystem::_hread(FileHandle handle, void* buffer,
                                                            std::int32_t count) {
    OpenFile* file = find(handle);
    if (!file)
        return failure(InvalidHandle);
    if (file->access == Access::Writing)
        return failure(InvalidHandle); // as the host refuses to read a write-only descriptor
    if (count < 0)
        return failure(InvalidParameter);
    auto* bytes = static_cast<char*>(buffer);
    const auto wanted = static_cast<std::size_t>(count);
    HandleBuffer& ahead = file->buffer;
    std::size_t total = ahead.take(bytes, wanted);
    while (total < wanted) {
        // A large request gains nothing from the detour through the buffer.
        const bool direct = wanted - total >= ahead.capacity();
        char* into = direct ? bytes + total : ahead.block();
        const std::size_t asked = direct ? wanted - total : ahead.capacity();
        ssize_t got = ::read(file->fd.get(), into, asked);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Reported now even when part of the request is in hand: a short count would read
            // as the end of the file.
            return lastError();
        }
        if (got == 0)
            break;
        if (direct) {
            total += static_cast<std::size_t>(got);
        } else {
            ahead.filled(static_cast<std::size_t>(got));
            total += ahead.take(bytes + total, wanted - total);
        }
    }
    return static_cast<std::int32_t>(total);
}

std::expected<std::int32_t, DosError> DosFileSystem::_hwrite(FileHandle handle, const void* buffer,
                                                             std::int32_t count) {
    OpenFile* file = find(handle);
    if (!file)
        return failure(InvalidHandle);
    if (file->access != Access::Writing)
        return failure(DosError::AccessDenied);
    if (count < 0)
        return failure(InvalidParameter);
    if (file->failedWrite)
        return failure(*file->failedWrite);
    HandleBuffer& behind = file->buffer;
    const auto* from = static_cast<const char*>(buffer);
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        if (behind.empty() && (remaining >= behind.capacity() ||
                               !belowSizeLimit(file->fd.get(), behind.capacity()))) {
            if (auto written = writeAll(file->fd.get(), from, remaining); !written) {
                // Part of it may be in the file, which must then never take another's place.
                if (file->replacement)
                    file->replacement->failedWrite = written.error();
                return std::unexpected(written.error());
            }
            break;
        }
        const std::size_t moved = behind.put(from, remaining);
        from += moved;
        remaining -= moved;
        if (behind.full())
            if (auto written = writeOut(*file); !written)
                return std::unexpected(written.error());
    }
    return count;
}

std::expected<std::int64_t, DosError> DosFileSystem::length(FileHandle handle) {
    OpenFile* file = find(handle);
    if (!file)
        return failure(InvalidHandle);
    if (file->access == Access::Writing)
        if (auto written = writeOut(*file); !written)
            return std::unexpected(written.error());
    // Written in place, the file is cut to its new length only at the close.
    if (file->replacement && file->replacement->inPlace()) {
        const off_t reached = ::lseek(file->fd.get(), 0, SEEK_CUR);
        if (reached < 0)
            return lastError();
        return static_cast<std::int64_t>(reached);
    }
    struct stat status {};
    if (::fstat(file->fd.get(), &status) != 0)
        return lastError();
    return static_cast<std::int64_t>(status.st_size);
}

std::expected<void, DosError> DosFileSystem::_lclose(FileHandle handle) {
    return closeHandle(handle, Outcome::PutInPlace);
}

std::expected<void, DosError> DosFileSystem::discardReplacement(FileHandle handle) {
    return closeHandle(handle, Outcome::Discard);
}

bool DosFileSystem::formerContentOverwritten(FileHandle handle) {
    OpenFile* file = find(handle);
    if (!file || !file->replacement || !file->replacement->inPlace())
        return false;
    // Bytes still in the handle's buffer have not reached the file; a position that cannot be
    // told counts as overwritten, so nothing is taken for intact that may not be.
    return ::lseek(file->fd.get(), 0, SEEK_CUR) != 0;
}

std::expected<void, DosError> DosFileSystem::closeHandle(FileHandle handle, Outcome outcome) {
    auto it = open_.find(handle);
    if (it == open_.end())
        return failure(InvalidHandle);
    OpenFile& file = it->second;
    std::expected<void, DosError> written;
    if (file.access == Access::Writing && (outcome == Outcome::PutInPlace || !file.replacement))
        written = writeOut(file);
    std::optional<Replacement> replacement = std::move(file.replacement);
    if (replacement && replacement->failedWrite && written)
        written = failure(*replacement->failedWrite);
    if (replacement && replacement->inPlace())
        written = settleInPlace(file.fd.get(), *replacement, outcome, written);
    if (replacement && !replacement->inPlace() && outcome == Outcome::PutInPlace && written) {
        // The new file takes the old one's mode and owner with its name. Only a save waits for
        // the disk: a copy of a large file would wait long, and a write in place was never
        // flushed either.
        if (replacement->durability == Durability::OnDisk && ::fsync(file.fd.get()) != 0) {
            written = lastError();
        } else if (::fchmod(file.fd.get(), replacement->mode) != 0) {
            written = lastError();
        } else if (replacement->targetExists &&
                   (replacement->owner != ::geteuid() || replacement->group != ::getegid())) {
            // Keep the owner where the host lets us; a plain user cannot give files away.
            [[maybe_unused]] int ignored =
                ::fchown(file.fd.get(), replacement->owner, replacement->group);
        }
    }
    // Complete: an unnamed file gets its hidden name while its descriptor is still open.
    if (replacement && replacement->unnamed && outcome == Outcome::PutInPlace && written) {
        auto named = nameUnnamed(file.fd.get(), HostFolder::parentOf(replacement->target));
        if (named)
            replacement->temporary = std::move(*named);
        else
            written = std::unexpected(named.error());
    }
    int fd = file.fd.release();
    open_.erase(it); // the buffer goes with it
    // The descriptor is gone whatever close says; EINTR is no failure of the data.
    if (::close(fd) != 0 && errno != EINTR && written)
        written = lastError();
    if (replacement)
        return finishReplacement(*replacement, outcome, written);
    return written;
}

// Puts a replacement's bytes in place when every one was written; otherwise the file stays as
// it was (or, written in place and so cut and incomplete, is removed or kept as asked).
std::expected<void, DosError>
DosFileSystem::finishReplacement(const Replacement& replacement, Outcome outcome,
                                 std::expected<void, DosError> written) {
    const bool putInPlace = outcome == Outcome::PutInPlace && written;
    // An unnamed file that never got a name went with its descriptor.
    if (replacement.unnamed && replacement.temporary.empty())
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    if (replacement.temporary.empty()) {
        if (!putInPlace && replacement.incomplete == IncompleteInPlace::Removed &&
            !replacement.formerKept)
            ::unlink(replacement.target.c_str());
        return written;
    }
    TemporaryFile temporary(replacement.temporary);
    if (!putInPlace)
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    const char* from = temporary.path().c_str();
    const char* to = replacement.target.c_str();
    const int replaced = replacement.targetExists
                             ? ::rename(from, to)
                             : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (replaced != 0)
        return lastError();
    temporary.keep();
    if (replacement.durability == Durability::OnDisk)
        if (UniqueFd folder(
                ::open(HostFolder::parentOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            folder)
            ::fsync(folder.get());
    return {};
}

std::expected<void, DosError> DosFileSystem::rename(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty())
        return failure(DosError::FileNotFound);
    auto source = resolver_.resolve(from, LastName::MustExist, Names::HostOnly);
    if (!source)
        return std::unexpected(source.error());
    auto target = resolver_.resolve(to, LastName::MayBeMissing, Names::HostOnly);
    if (!target)
        return std::unexpected(target.error());
    if (source->components.empty() || target->exists)
        return failure(DosError::AccessDenied);
    if (source->drive != target->drive)
        return failure(NotSameDevice);
    if (::renameat2(AT_FDCWD, source->host.c_str(), AT_FDCWD, target->host.c_str(),
                    RENAME_NOREPLACE) != 0)
        return lastError(MissingEntry::Path);
    return {};
}

std::expected<void, DosError> DosFileSystem::copyModificationTime(std::string_view from,
                                                                  std::string_view to) {
    if (from.empty() || to.empty())
        return failure(DosError::FileNotFound);
    auto source = resolver_.resolve(from, LastName::MustExist, Names::HostOnly);
    if (!source)
        return std::unexpected(source.error());
    auto target = resolver_.resolve(to, LastName::MustExist, Names::HostOnly);
    if (!target)
        return std::unexpected(target.error());
    if (target->components.empty())
        return failure(DosError::AccessDenied);
    struct stat status {};
    if (::stat(source->host.c_str(), &status) != 0)
        return lastError();
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (::utimensat(AT_FDCWD, target->host.c_str(), times, 0) != 0)
        return lastError();
    return {};
}

std::expected<void, DosError> DosFileSystem::deleteFile(std::string_view path) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = resolver_.resolve(path, LastName::MustExist, Names::HostOnly);
    if (!resolved)
        return std::unexpected(resolved.error());
    if (resolved->components.empty())
        return failure(DosError::AccessDenied);
    const char* host = resolved->host.c_str();
    struct stat link {};
    if (::lstat(host, &link) != 0)
        return lastError();
    struct stat status {};
    if (::stat(host, &status) == 0) {
        if (S_ISDIR(status.st_mode) || (status.st_mode & S_IWUSR) == 0 ||
            isHeldDenyingWrite(status.st_dev, status.st_ino))
            return failure(DosError::AccessDenied);
    } else if (S_ISDIR(link.st_mode)) {
        return failure(DosError::AccessDenied);
    }
    // The file waits in the desktop's trash for its user to restore it; only where no trash can
    // take it (none usable on its volume, the trash full) is it removed for good, as before.
    if (DesktopTrash::ofUser().put(resolved->host))
        return {};
    if (::unlink(host) != 0)
        return lastError();
    return {};
}

std::expected<void, DosError> DosFileSystem::replaceContents(std::string_view path,
                                                             std::string_view bytes) {
    auto handle = openReplacement(path, static_cast<std::int64_t>(bytes.size()), Durability::OnDisk,
                                  IncompleteInPlace::Kept);
    if (!handle)
        return std::unexpected(handle.error());
    std::expected<std::int32_t, DosError> written = 0;
    while (written && !bytes.empty()) {
        constexpr std::size_t Piece = std::size_t{1} << 30; // a count is 32 bits
        const auto count = static_cast<std::int32_t>(std::min(bytes.size(), Piece));
        written = _hwrite(*handle, bytes.data(), count);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (!written) {
        static_cast<void>(discardReplacement(*handle));
        return std::unexpected(written.error());
    }
    return _lclose(*handle);
}

std::expected<std::vector<DirectoryEntry>, DosError>
DosFileSystem::listDirectory(std::string_view directory, std::string_view pattern) {
    auto resolved = resolver_.resolve(directory, LastName::MustExist, Names::HostOnly);
    if (!resolved) {
        return failure(resolved.error() == DosError::FileNotFound ? DosError::PathNotFound
                                                                  : resolved.error());
    }
    return DirectoryListing::of(resolved->host, pattern);
}

std::expected<void, DosError> DosFileSystem::setCurrentDirectory(std::string_view path) {
    return resolver_.setCurrentDirectory(path);
}

std::expected<Text, DosError> DosFileSystem::currentDirectory(char drive) {
    return resolver_.currentDirectory(drive);
}

char DosFileSystem::currentDrive() {
    return resolver_.currentDrive();
}

bool DosFileSystem::isSameFile(std::string_view a, std::string_view b) {
    auto first = resolver_.resolve(a, LastName::MustExist, Names::HostOnly);
    auto second = resolver_.resolve(b, LastName::MustExist, Names::HostOnly);
    if (!first || !second)
        return false;
    struct stat one {
    }, two{};
    return ::stat(first->host.c_str(), &one) == 0 && ::stat(second->host.c_str(), &two) == 0 &&
           one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

std::vector<Drive> DosFileSystem::drives() {
    return resolver_.drives();
}

bool DosFileSystem::isDriveReady(char drive) {
    return resolver_.isDriveReady(drive);
}

Text DosFileSystem::expandPath(std::string_view path) {
    return DosPath::expand(path, currentDrive(), [this](char letter) -> std::optional<Text> {
        auto current = currentDirectory(letter);
        if (!current)
            return std::nullopt;
        return *current;
    });
}

std::expected<std::string, DosError> DosFileSystem::hostPath(std::string_view path) {
    auto resolved = resolver_.resolve(path, LastName::MayBeMissing, Names::HostOnly);
    if (!resolved)
        return std::unexpected(resolved.error());
    return resolved->host;
}

bool DosFileSystem::matchesPattern(std::string_view name, std::string_view pattern) {
    return DosPattern::matches(name, pattern);
}

} // namespace platform

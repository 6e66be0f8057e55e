#include "platform/private/Replacement.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/NoReplaceRename.h"
#include "platform/private/PosixError.h"
#include "platform/private/RegularFile.h"
#include "platform/private/UniqueFd.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace platform {

namespace {

// Removes a temporary file unless it has been put in place (an empty path names none).
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }
    // Removes it at once, so that what it holds is free before the object goes.
    void remove() {
        if (!kept_ && !path_.empty())
            ::unlink(path_.c_str());
        kept_ = true;
    }

private:
    std::string path_;
    bool kept_ = false;
};

// An unnamed file in the folder, where the host can make one and can later give it a name
// through /proc: neither SIGKILL nor a power cut can then leave a partial file behind. An
// invalid descriptor where it cannot (a file system without O_TMPFILE, no /proc); the hidden
// file beside the target serves then, and reports any failure the folder has.
UniqueFd openUnnamed(const HostPath& folder) {
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    if (!canName)
        return UniqueFd(-1);
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// Gives a complete unnamed file a hidden name beside its target (".v7" and six random
// characters, as mkstemp makes them), so that it takes the target's place as a named
// replacement does.
std::expected<std::string, DosError> nameUnnamed(int fd, const HostPath& folder) {
    static constexpr std::string_view Characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".v7";
        for (int i = 0; i < 6; ++i)
            name += Characters[random() % Characters.size()];
        std::string path = HostFolder::join(folder, HostPath(std::move(name))).bytes();
        if (::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return path;
        if (errno != EEXIST)
            return PosixError::lastFailure(MissingEntry::Path);
    }
    return std::unexpected(DosError::AccessDenied);
}

// Gives the open file written in place, whose host path is target, the length given (the cut
// also gives back blocks reserved beyond the end). A medium that cannot cut an open file (the
// FUSE FAT driver refuses ftruncate) needs no cut where the file has that length already, and is
// otherwise asked by path, if the path still names that file.
bool cutTo(int fd, const HostPath& target, off_t length) {
    if (::ftruncate(fd, length) == 0)
        return true;
    const int error = errno;
    struct stat open {};
    struct stat named {};
    if ((error == EPERM || error == ENOSYS || error == EOPNOTSUPP) && ::fstat(fd, &open) == 0 &&
        (open.st_size == length ||
         (::stat(target.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
          named.st_ino == open.st_ino && ::truncate(target.c_str(), length) == 0)))
        return true;
    errno = error;
    return false;
}

// The process's file size limit keeps a file shorter than length bytes.
bool exceedsFileSizeLimit(std::int64_t length) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(length) > limit.rlim_cur;
}

// Makes sure that the volume takes length bytes of an open file before the first of them is
// written over its old ones: the blocks are reserved where the file system can (those the file
// holds count), elsewhere the free room any process may take (f_bavail, as for a second copy)
// must cover what the file lacks; the process's file size limit must let it grow so far too.
std::expected<void, DosError> reserveRoom(int fd, std::int64_t length, const struct stat& before) {
    if (length <= 0)
        return {};
    if (exceedsFileSizeLimit(length))
        return std::unexpected(DosError::DiskFull);
    const HostCalls& host = HostCalls::active();
    int reserved = 0;
    do
        reserved = host.fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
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
        return std::unexpected(PosixError::fromErrno(error));
    }
    struct statvfs volume {};
    if (host.fstatvfs(fd, &volume) != 0)
        return PosixError::lastFailure();
    const auto room =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
    const auto held = static_cast<std::int64_t>(before.st_blocks) * 512;
    if (length > held && length - held > room)
        return std::unexpected(DosError::DiskFull);
    return {};
}

// Whether the free room the volume counts holds a second copy of length bytes beside the
// target, in whole blocks. Only the blocks any process may take count (f_bavail): the blocks a
// file system keeps back for root are no use to a root without the capability to take them, nor
// on a share whose server decides. Nothing is reserved: a copy that is stopped leaves the room to
// others as before. A volume that tells nothing of its size counts as having room, as before; so
// does a length past the file size limit (the writes report it).
bool secondCopyFits(int fd, std::int64_t length) {
    if (length <= 0 || exceedsFileSizeLimit(length))
        return true;
    struct statvfs volume {};
    if (HostCalls::active().fstatvfs(fd, &volume) != 0 || volume.f_blocks == 0)
        return true;
    const auto block =
        static_cast<std::int64_t>(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    const auto free = static_cast<std::int64_t>(volume.f_bavail);
    return block <= 0 || (length + block - 1) / block <= free;
}

// A new file that the volume has no room to make is refused as a full directory was, with
// access denied: nothing could be created. An existing file merely could not be replaced.
std::unexpected<DosError> failureBeside(bool targetExists) {
    if (!targetExists && (errno == ENOSPC || errno == EDQUOT))
        return std::unexpected(DosError::AccessDenied);
    return PosixError::lastFailure(MissingEntry::Path);
}

} // namespace

std::expected<Replacement::Opened, DosError>
Replacement::open(const HostPath& host, bool targetExists, std::int64_t length,
                  Durability durability, IncompleteInPlace incomplete, Placement placement) {
    Replacement replacement;
    replacement.target_ = host;
    replacement.targetExists_ = targetExists;
    replacement.durability_ = durability;
    replacement.incomplete_ = incomplete;
    if (targetExists) {
        // Replace the file a link leads to, not the link.
        char real[PATH_MAX];
        if (!::realpath(host.c_str(), real))
            return PosixError::lastFailure();
        replacement.target_ = HostPath(real);
        struct stat old {};
        if (::stat(real, &old) != 0)
            return PosixError::lastFailure();
        replacement.mode_ = old.st_mode & 07777;
        replacement.owner_ = old.st_uid;
        replacement.group_ = old.st_gid;
        // A new file renamed over one name would leave the other names with the old bytes.
        if (old.st_nlink > 1 || placement == Placement::InPlace)
            return openInPlace(std::move(replacement), length);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        replacement.mode_ = 0666 & ~mask;
    }

    const HostPath folder = HostFolder::parentOf(replacement.target_);
    std::string pattern;
    UniqueFd fd = openUnnamed(folder);
    if (!fd) {
        pattern = HostFolder::join(folder, HostPath(".v7XXXXXX")).bytes();
        fd = UniqueFd(::mkstemp(pattern.data()));
        if (!fd) {
            // A folder that refuses new entries, or a volume without an inode or a block for
            // one more, still lets its writable files be written over.
            if (targetExists && (errno == EACCES || errno == EPERM || errno == EROFS ||
                                 errno == ENOSPC || errno == EDQUOT))
                return openInPlace(std::move(replacement), length);
            return failureBeside(targetExists);
        }
        ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    }
    TemporaryFile temporary(pattern);
    // The file's own blocks may take what a second copy cannot: the one beside goes first.
    if (targetExists && !secondCopyFits(fd.get(), length)) {
        fd.reset();
        temporary.remove();
        return openInPlace(std::move(replacement), length);
    }
    temporary.keep(); // from here the plan removes it, when it is closed or discarded
    replacement.form_ = pattern.empty() ? Form::Unnamed : Form::Hidden;
    replacement.temporary_ = pattern;
    return Opened{std::move(fd), std::move(replacement)};
}

// Nothing is cut before the bytes are in: they go over the old ones from the start, and only
// once the volume is known to take all of them, so a refusal leaves the former content whole.
std::expected<Replacement::Opened, DosError> Replacement::openInPlace(Replacement replacement,
                                                                      std::int64_t length) {
    const char* host = replacement.target_.c_str();
    struct stat before {};
    auto fd = VEKO74_TRY(RegularFile::openForWriting(host, before));
    VEKO74_TRY(reserveRoom(fd.get(), length, before));
    replacement.form_ = Form::InPlace;
    replacement.temporary_.clear();
    replacement.formerLength_ = before.st_size;
    return Opened{std::move(fd), std::move(replacement)};
}

std::expected<void, DosError> Replacement::close(int fd, Outcome outcome,
                                                 std::expected<void, DosError> written) {
    written = settle(fd, outcome, written);
    // The descriptor is gone whatever close says; EINTR is no failure of the data.
    if (::close(fd) != 0 && errno != EINTR && written)
        written = PosixError::lastFailure();
    return finish(outcome, written);
}

std::expected<void, DosError> Replacement::settle(int fd, Outcome outcome,
                                                  std::expected<void, DosError> written) {
    if (inPlace()) {
        // Put in place, the file is cut to the bytes written. Dropped before any byte reached
        // it, it keeps its former content and gives back the room reserved beyond its end;
        // dropped later, it holds the bytes that reached it.
        const off_t reached = ::lseek(fd, 0, SEEK_CUR);
        if (reached < 0)
            return written ? PosixError::lastFailure() : written;
        if (outcome == Outcome::PutInPlace && written)
            return cutTo(fd, target_, reached) ? written : PosixError::lastFailure();
        if (reached == 0) {
            formerKept_ = true;
            static_cast<void>(cutTo(fd, target_, formerLength_));
        } else {
            static_cast<void>(cutTo(fd, target_, reached));
        }
        return written;
    }
    if (outcome == Outcome::PutInPlace && written) {
        // The new file takes the old one's mode and owner with its name. Only a save waits for
        // the disk: a copy of a large file would wait long, and a write in place was never
        // flushed either.
        // A medium that keeps no modes (FAT, exFAT, network shares) takes the bytes without.
        const HostCalls& host = HostCalls::active();
        if (durability_ == Durability::OnDisk && ::fsync(fd) != 0) {
            written = PosixError::lastFailure();
        } else if (host.fchmod(fd, mode_) != 0 && !HostCalls::keptNotByMedium(errno)) {
            written = PosixError::lastFailure();
        } else if (targetExists_ && (owner_ != ::geteuid() || group_ != ::getegid())) {
            // Keep the owner where the host lets us; a plain user cannot give files away.
            [[maybe_unused]] int ignored = host.fchown(fd, owner_, group_);
        }
    }
    // Complete: an unnamed file gets its hidden name while its descriptor is still open.
    if (form_ == Form::Unnamed && outcome == Outcome::PutInPlace && written) {
        auto named = nameUnnamed(fd, HostFolder::parentOf(target_));
        if (named) {
            temporary_ = std::move(*named);
            form_ = Form::Hidden;
        } else
            written = std::unexpected(named.error());
    }
    return written;
}

std::expected<void, DosError> Replacement::finish(Outcome outcome,
                                                  std::expected<void, DosError> written) {
    const bool putInPlace = outcome == Outcome::PutInPlace && written;
    // An unnamed file that never got a name went with its descriptor.
    if (form_ == Form::Unnamed)
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    if (form_ == Form::InPlace) {
        if (!putInPlace && incomplete_ == IncompleteInPlace::Removed && !formerKept_)
            ::unlink(target_.c_str());
        return written;
    }
    TemporaryFile temporary(temporary_);
    if (!putInPlace)
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    if (targetExists_) {
        if (::rename(temporary.path().c_str(), target_.c_str()) != 0)
            return PosixError::lastFailure();
    } else if (auto named =
                   NoReplaceRename::rename(AT_FDCWD, HostPath(temporary.path()), AT_FDCWD, target_);
               !named) {
        return std::unexpected(PosixError::fromErrno(named.error()));
    }
    temporary.keep();
    if (durability_ == Durability::OnDisk)
        if (UniqueFd folder(
                ::open(HostFolder::parentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            folder)
            ::fsync(folder.get());
    return {};
}

void Replacement::abandon(int fd) {
    // An unnamed one goes by itself.
    if (form_ == Form::Unnamed)
        return;
    if (form_ == Form::Hidden)
        ::unlink(temporary_.c_str());
    else
        static_cast<void>(finish(Outcome::Discard, settle(fd, Outcome::Discard, {})));
}

} // namespace platform

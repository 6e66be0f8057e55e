#include "platform/private/Replacement.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/LeftoverSweep.h"
#include "platform/private/NoReplaceRename.h"
#include "platform/private/PosixError.h"
#include "platform/private/RegularFile.h"
#include "platform/private/TemporaryName.h"
#include "platform/private/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>

namespace platform {

namespace {

// Removes a temporary file unless it has been put in place (an empty path names none).
class TemporaryFile {
public:
    explicit TemporaryFile(HostPath path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_ && !path_.empty())
            static_cast<void>(HostCalls::unlink(path_.c_str()));
    }
    const HostPath& path() const { return path_; }
    void keep() { kept_ = true; }
    // Removes it at once, so that what it holds is free before the object goes.
    void remove() {
        if (!kept_ && !path_.empty())
            static_cast<void>(HostCalls::unlink(path_.c_str()));
        kept_ = true;
    }

private:
    HostPath path_;
    bool kept_ = false;
};

// An unnamed file in the folder, where the host can make one and can later give it a name
// through /proc: neither SIGKILL nor a power cut can then leave a partial file behind. An
// invalid descriptor where it cannot (a file system without O_TMPFILE, no /proc); the hidden
// file beside the target serves then, and reports any failure the folder has.
UniqueFd openUnnamed(const HostPath& folder) {
    // Not a static's initialiser: a worker parked inside the host call would hold its guard, and
    // every later save would wait on it for good. Asking twice at first does no harm.
    static std::atomic<int> canName{-1};
    if (canName.load() < 0)
        canName = HostCalls::access("/proc/self/fd", X_OK).has_value() ? 1 : 0;
    if (canName.load() == 0)
        return UniqueFd(-1);
    return HostCalls::openUnnamed(folder.c_str(), O_WRONLY | O_CLOEXEC, 0600)
        .value_or(UniqueFd(-1));
}

// Gives a complete unnamed file a hidden name of the program's temporaries beside its target,
// so that it takes the target's place as a named replacement does; killed before that, the
// process leaves a name that the next look at the folder knows to remove.
std::expected<HostPath, DosError> nameUnnamed(int fd, const HostPath& folder) {
    static constexpr std::string_view Characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    const std::string pattern = TemporaryName::patternIn(folder).bytes();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = pattern;
        for (std::size_t i = path.size() - 6; i < path.size(); ++i)
            path[i] = Characters[random() % Characters.size()];
        const auto named = HostCalls::linkOpenFile(fd, path.c_str());
        if (named)
            return HostPath(std::move(path));
        if (named.error() != EEXIST)
            return PosixError::failure(named.error(), MissingEntry::Path);
    }
    return std::unexpected(DosError::AccessDenied);
}

// Gives the open file written in place, whose host path is target, the length given (the cut
// also gives back blocks reserved beyond the end). A medium that cannot cut an open file (the
// FUSE FAT driver refuses ftruncate) needs no cut where the file has that length already, and is
// otherwise asked by path, if the path still names that file. The error is the open file's.
HostResult<> cutTo(int fd, const HostPath& target, off_t length) {
    const auto cut = HostCalls::ftruncate(fd, length);
    if (cut)
        return cut;
    const int error = cut.error();
    if (error != EPERM && error != ENOSYS && error != EOPNOTSUPP)
        return cut;
    const auto open = HostCalls::fstat(fd);
    if (!open)
        return cut;
    if (open->st_size == length)
        return {};
    const auto named = HostCalls::stat(target.c_str());
    if (named && named->st_dev == open->st_dev && named->st_ino == open->st_ino &&
        HostCalls::truncate(target.c_str(), length))
        return {};
    return cut;
}

// The process's file size limit keeps a file shorter than length bytes.
bool exceedsFileSizeLimit(std::int64_t length) {
    const auto limit = HostCalls::getrlimit(RLIMIT_FSIZE);
    return limit && limit->rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(length) > limit->rlim_cur;
}

// Gives the open file the length and the time stamps it had before, giving back blocks a claim
// took beyond its end; for a claim that failed or a write in place dropped before its first byte.
void giveBackClaim(int fd, const HostPath& target, const struct stat& before) {
    const auto after = HostCalls::fstat(fd);
    if (!after || (after->st_size == before.st_size && after->st_blocks <= before.st_blocks))
        return;
    if (cutTo(fd, target, before.st_size)) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        static_cast<void>(HostCalls::futimens(fd, times));
    }
}

// Takes the blocks from the file's old end to length by writing zeros there, and waits until
// the medium has them (a share reports a full disk only when its writes are flushed).
HostResult<> writeTail(int fd, off_t from, off_t length) {
    VEKO74_TRY(HostCalls::lseek(fd, from, SEEK_SET));
    static constexpr std::size_t Piece = 64 * 1024;
    static const std::string zeros(Piece, '\0');
    for (off_t at = from; at < length;) {
        const auto count = static_cast<std::size_t>(std::min<off_t>(length - at, Piece));
        VEKO74_TRY(HostCalls::writeFully(fd, zeros.data(), count));
        at += static_cast<off_t>(count);
    }
    VEKO74_TRY(HostCalls::fsync(fd));
    VEKO74_TRY(HostCalls::lseek(fd, 0, SEEK_SET));
    return {};
}

// Whether the volume now has less free room than the open file still needs to reach length
// bytes.
bool lacksRoomFor(int fd, std::int64_t length) {
    const auto file = HostCalls::fstat(fd);
    const auto volume = HostCalls::fstatvfs(fd);
    if (!file || !volume)
        return false;
    const auto room =
        static_cast<std::int64_t>(volume->f_bavail) * static_cast<std::int64_t>(volume->f_frsize);
    return length - static_cast<std::int64_t>(file->st_size) > room;
}

// Makes sure that the volume has given the open file written in place its length bytes before
// the first of them goes over its old ones, so that a volume that fills up meanwhile fails the
// write while the old bytes are all still there. The blocks are reserved where the file system
// can (those the file holds count); elsewhere, where the new content is longer, the file is
// first given its new length by writing past its old end, which the later writes cover. The
// free room any process may take (f_bavail, as for a second copy) is counted first, so a
// volume that plainly lacks it is refused at once; the process's file size limit must let the
// file grow so far too. A claim that fails gives back what it took.
std::expected<void, DosError> claimRoom(int fd, const HostPath& target, std::int64_t length,
                                        const struct stat& before) {
    if (length <= 0)
        return {};
    if (exceedsFileSizeLimit(length))
        return std::unexpected(DosError::DiskFull);
    const auto reserved =
        HostCalls::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
    if (reserved)
        return {};
    const int error = reserved.error();
    if (error != EOPNOTSUPP && error != ENOSYS) {
        giveBackClaim(fd, target, before);
        return PosixError::failure(error);
    }
    const auto volume = VEKO74_TRY(PosixError::translated(HostCalls::fstatvfs(fd)));
    const auto room =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
    const auto held = static_cast<std::int64_t>(before.st_blocks) * 512;
    if (length > held && length - held > room)
        return std::unexpected(DosError::DiskFull);
    if (length <= before.st_size)
        return {};
    if (auto claimed = writeTail(fd, before.st_size, static_cast<off_t>(length)); !claimed) {
        // A share reports its full disk in its own words (sshfs: EIO): a claim that failed
        // where the volume no longer has the room still wanted failed for want of room.
        const bool full =
            claimed.error() == ENOSPC || claimed.error() == EDQUOT || lacksRoomFor(fd, length);
        giveBackClaim(fd, target, before);
        static_cast<void>(HostCalls::lseek(fd, 0, SEEK_SET));
        return full ? std::unexpected(DosError::DiskFull) : PosixError::failure(claimed.error());
    }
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
    const auto counted = HostCalls::fstatvfs(fd);
    if (!counted || counted->f_blocks == 0)
        return true;
    const struct statvfs& volume = *counted;
    const auto block =
        static_cast<std::int64_t>(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    const auto free = static_cast<std::int64_t>(volume.f_bavail);
    return block <= 0 || (length + block - 1) / block <= free;
}

// A new file that the volume has no room to make is refused as a full directory was, with
// access denied: nothing could be created. An existing file merely could not be replaced.
std::unexpected<DosError> failureBeside(bool targetExists, int error) {
    if (!targetExists && (error == ENOSPC || error == EDQUOT))
        return std::unexpected(DosError::AccessDenied);
    return PosixError::failure(error, MissingEntry::Path);
}

// In a sticky folder (/tmp, a shared folder) the host lets no other file take the name of a
// file that belongs to neither this user nor the folder's owner, even where the file itself
// may be written; root is not held to that.
bool nameIsKeptFromOthers(const HostPath& target, const struct stat& file) {
    const uid_t user = HostCalls::geteuid();
    if (user == 0 || file.st_uid == user)
        return false;
    const auto folder = HostCalls::stat(HostFolder::parentOf(target).c_str());
    return folder && (folder->st_mode & S_ISVTX) != 0 && folder->st_uid != user;
}

} // namespace

std::expected<Replacement::Opened, DosError>
Replacement::open(const HostPath& host, bool targetExists, std::int64_t length,
                  Durability durability, Placement placement, PlantedLink::Verdict verdict) {
    return openAfterLook(host, targetExists, length, durability, placement, verdict, std::nullopt);
}

std::expected<Replacement::Opened, DosError>
Replacement::openAfterLook(const HostPath& host, bool targetExists, std::int64_t length,
                           Durability durability, Placement placement, PlantedLink::Verdict verdict,
                           const std::optional<struct stat>& seen) {
    Replacement replacement;
    replacement.verdict_ = verdict;
    replacement.target_ = host;
    replacement.targetExists_ = targetExists;
    replacement.durability_ = durability;
    if (targetExists) {
        // Replace the file a link leads to, not the link. An entry just seen to be no link is
        // the file itself, in the folder its path names.
        struct stat old {};
        if (seen && !S_ISLNK(seen->st_mode)) {
            old = *seen;
        } else {
            replacement.target_ =
                VEKO74_TRY(PosixError::translated(HostCalls::realpath(host.c_str())));
            old = VEKO74_TRY(PosixError::translated(HostCalls::stat(replacement.target_.c_str())));
        }
        if (!PlantedLink::reaches(old, verdict))
            return std::unexpected(DosError::AccessDenied);
        replacement.mode_ = old.st_mode & 07777;
        replacement.owner_ = old.st_uid;
        replacement.group_ = old.st_gid;
        // A new file renamed over one name would leave the other names with the old bytes.
        if (old.st_nlink > 1 || placement == Placement::InPlace ||
            nameIsKeptFromOthers(replacement.target_, old))
            return openInPlace(std::move(replacement), length);
    } else {
        replacement.mode_ = 0666 & ~HostCalls::currentUmask();
    }

    const HostPath folder = HostFolder::parentOf(replacement.target_);
    // What killed copies and saves left here goes, behind this one's back.
    LeftoverSweep::sweepSoon(folder);
    std::string pattern;
    UniqueFd fd = openUnnamed(folder);
    if (!fd) {
        // Made with the mode it is to have (its permissions; special bits only once written),
        // so that a medium that keeps the mode given is not asked to change it afterwards. A
        // file to be given another group is this user's alone until then: one of the group it
        // is made in who opened it meanwhile would keep that way into the saved file.
        const bool givenAway = targetExists && replacement.group_ != HostCalls::getegid();
        pattern = TemporaryName::patternIn(folder).bytes();
        auto made = HostCalls::makeUnique(pattern, O_CLOEXEC,
                                          replacement.mode_ & (givenAway ? 0700 : 0777));
        if (!made) {
            // A folder that refuses new entries, or a volume without an inode or a block for
            // one more, still lets its writable files be written over.
            const int error = made.error();
            if (targetExists && (error == EACCES || error == EPERM || error == EROFS ||
                                 error == ENOSPC || error == EDQUOT))
                return openInPlace(std::move(replacement), length);
            return failureBeside(targetExists, error);
        }
        fd = std::move(*made);
        const auto asMade = HostCalls::fstatAsOpened(fd.get());
        replacement.madeWithMode_ = asMade && (asMade->st_mode & 07777) == replacement.mode_;
    }
    TemporaryFile temporary{HostPath(pattern)};
    // The file's own blocks may take what a second copy cannot: the one beside goes first.
    if (targetExists && !secondCopyFits(fd.get(), length)) {
        fd.reset();
        temporary.remove();
        return openInPlace(std::move(replacement), length);
    }
    temporary.keep(); // from here the plan removes it, when it is closed or discarded
    replacement.form_ = pattern.empty() ? Form::Unnamed : Form::Hidden;
    replacement.temporary_ = HostPath(std::move(pattern));
    return Opened{std::move(fd), std::move(replacement)};
}

// Nothing is cut before the bytes are in: they go over the old ones from the start, and only
// once the volume has given the file the room for all of them, so a refusal leaves the former
// content whole and a volume filled meanwhile by another program can no longer fail a write.
std::expected<Replacement::Opened, DosError> Replacement::openInPlace(Replacement replacement,
                                                                      std::int64_t length) {
    const char* host = replacement.target_.c_str();
    struct stat before {};
    auto fd = VEKO74_TRY(RegularFile::openForWriting(host, before));
    // The name is followed once more here: it must still lead to the file judged.
    if (!PlantedLink::reaches(before, replacement.verdict_))
        return std::unexpected(DosError::AccessDenied);
    VEKO74_TRY(claimRoom(fd.get(), replacement.target_, length, before));
    replacement.form_ = Form::InPlace;
    replacement.temporary_ = HostPath();
    replacement.former_ = before;
    return Opened{std::move(fd), std::move(replacement)};
}

std::expected<void, DosError> Replacement::close(int fd, Outcome outcome,
                                                 std::expected<void, DosError> written) {
    written = settle(fd, outcome, written);
    if (auto closed = HostCalls::close(fd); !closed && written)
        written = PosixError::failure(closed.error());
    return finish(outcome, written);
}

std::expected<void, DosError> Replacement::settle(int fd, Outcome outcome,
                                                  std::expected<void, DosError> written) {
    if (inPlace()) {
        // Put in place, the file is cut to the bytes written. Dropped before any byte reached
        // it, it keeps its former content and gives back the room claimed beyond its end;
        // dropped later, it holds the bytes that reached it and the rest of its old ones, never
        // less: its name and what it holds stay, whatever failed.
        const auto position = HostCalls::lseek(fd, 0, SEEK_CUR);
        if (!position)
            return written ? PosixError::failure(position.error()) : written;
        const off_t reached = *position;
        if (outcome == Outcome::PutInPlace && written) {
            if (auto cut = cutTo(fd, target_, reached); !cut)
                return PosixError::failure(cut.error());
            return written;
        }
        if (reached == 0)
            giveBackClaim(fd, target_, former_);
        else
            static_cast<void>(cutTo(fd, target_, std::max(reached, former_.st_size)));
        return written;
    }
    if (outcome == Outcome::PutInPlace && written) {
        // The new file takes the old one's mode and owner with its name. Only a save waits for
        // the disk: a copy of a large file would wait long, and a write in place was never
        // flushed either.
        // A medium that keeps no modes (FAT, exFAT, network shares) takes the bytes without.
        HostResult<> synced;
        if (durability_ == Durability::OnDisk)
            synced = HostCalls::fsync(fd);
        if (!synced) {
            written = PosixError::failure(synced.error());
        } else {
            // Keep the owner where the host lets us; a plain user cannot give files away, but
            // may keep a group of its own, so the others of that group can still write it. The
            // owner goes first: a change of owner clears the set-ID bits the mode then gives.
            if (targetExists_ &&
                (owner_ != HostCalls::geteuid() || group_ != HostCalls::getegid()) &&
                !HostCalls::fchown(fd, owner_, group_) && group_ != HostCalls::getegid())
                static_cast<void>(HostCalls::fchown(fd, static_cast<uid_t>(-1), group_));
            if (auto moded = madeWithMode_ ? HostResult<>{} : HostCalls::fchmod(fd, mode_);
                !moded && !HostCalls::keptNotByMedium(moded.error()))
                written = PosixError::failure(moded.error());
        }
    }
    // Complete, an unnamed file is named while its descriptor is still open: straight with the
    // new file's own name, which a link never takes from another entry, so that nothing is
    // ever left beside it; over an existing file, with a temporary's name, renamed at once.
    if (form_ == Form::Unnamed && outcome == Outcome::PutInPlace && written) {
        if (!targetExists_) {
            if (auto named = HostCalls::linkOpenFile(fd, target_.c_str()); named)
                form_ = Form::Named;
            else
                written = PosixError::failure(named.error());
        } else if (auto named = nameUnnamed(fd, HostFolder::parentOf(target_)); named) {
            temporary_ = std::move(*named);
            form_ = Form::Hidden;
        } else {
            written = std::unexpected(named.error());
        }
    }
    return written;
}

std::expected<void, DosError> Replacement::finish(Outcome outcome,
                                                  std::expected<void, DosError> written) {
    const bool putInPlace = outcome == Outcome::PutInPlace && written;
    // An unnamed file that never got a name went with its descriptor.
    if (form_ == Form::Unnamed)
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    if (form_ == Form::Named) {
        // Named, but its close failed: bytes may be missing, and the new file goes again.
        if (!written) {
            static_cast<void>(HostCalls::unlink(target_.c_str()));
            return written;
        }
        syncFolder();
        return {};
    }
    // Written in place, the file keeps its name whatever happened to its bytes.
    if (form_ == Form::InPlace)
        return written;
    TemporaryFile temporary(temporary_);
    if (!putInPlace)
        return outcome == Outcome::Discard ? std::expected<void, DosError>{} : written;
    if (targetExists_) {
        VEKO74_TRY(
            PosixError::translated(HostCalls::rename(temporary.path().c_str(), target_.c_str())));
    } else if (auto named = NoReplaceRename::rename(AT_FDCWD, temporary.path(), AT_FDCWD, target_);
               !named) {
        return PosixError::failure(named.error());
    }
    temporary.keep();
    syncFolder();
    return {};
}

void Replacement::syncFolder() const {
    if (durability_ == Durability::OnDisk)
        if (auto folder = HostCalls::open(HostFolder::parentOf(target_).c_str(),
                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC))
            static_cast<void>(HostCalls::fsync(folder->get()));
}

void Replacement::abandon(int fd) {
    // An unnamed one goes by itself; one named already took its place.
    if (form_ == Form::Unnamed || form_ == Form::Named)
        return;
    if (form_ == Form::Hidden)
        static_cast<void>(HostCalls::unlink(temporary_.c_str()));
    else
        static_cast<void>(finish(Outcome::Discard, settle(fd, Outcome::Discard, {})));
}

} // namespace platform

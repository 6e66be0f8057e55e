#include "platform/private/DosFileSystem.h"

#include "platform/DosPath.h"
#include "platform/Try.h"
#include "platform/private/DesktopTrash.h"
#include "platform/private/DirectoryListing.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/NoReplaceRename.h"
#include "platform/private/PathResolver.h"
#include "platform/private/PlantedLink.h"
#include "platform/private/PosixError.h"
#include "platform/private/RegularFile.h"

#include <algorithm>

namespace platform {

namespace {

std::unexpected<DosError> failure(DosError error) {
    return std::unexpected(error);
}

using LastName = PathResolver::LastName;
using Names = PathResolver::Names;

} // namespace

DosFileSystem::DosFileSystem(DriveTable drives, HostPath startDirectory)
    : resolver_(std::move(drives), std::move(startDirectory)) {}

namespace {

// The same file, with the same length and modification and change times: nothing was written to
// it, cut from it or done to its entry in between.
bool unchanged(const struct stat& before, const struct stat& now) {
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return before.st_dev == now.st_dev && before.st_ino == now.st_ino &&
           before.st_size == now.st_size && same(before.st_mtim, now.st_mtim) &&
           same(before.st_ctim, now.st_ctim);
}

// What an entry is, links followed: what the walk saw of it, where that was no link, without
// asking the medium again.
HostResult<HostCalls::EntryStatus> entryOf(const PathResolver::Resolved& resolved) {
    if (resolved.entry && !S_ISLNK(resolved.entry->st_mode))
        return HostCalls::EntryStatus{.status = *resolved.entry,
                                      .end = HostCalls::LinkEnd::Reached};
    return HostCalls::entryStatus(AT_FDCWD, resolved.host.c_str());
}

} // namespace

// The refusals of every write to an existing entry: directories, anything but a regular file
// (dangling links included), read-only files, files held with writing denied, and links planted
// in a shared sticky folder, which the open refuses as the kernel's own rule would. What passes
// says which file the write must reach there.
std::expected<PlantedLink::Verdict, DosError>
DosFileSystem::refuseWriting(const PathResolver::Resolved& resolved) {
    const HostPath& host = resolved.host;
    const PlantedLink::Verdict verdict = PlantedLink::judge(host, resolved.entry);
    if (verdict.refused)
        return failure(DosError::AccessDenied);
    const auto entry = VEKO74_TRY(PosixError::translated(entryOf(resolved)));
    const struct stat& status = entry.status;
    if (entry.end == HostCalls::LinkEnd::Dangling || !S_ISREG(status.st_mode) ||
        (status.st_mode & S_IWUSR) == 0 || files_.isHeldDenyingWrite(status.st_dev, status.st_ino))
        return failure(DosError::AccessDenied);
    // The host decides whom else it lets write the file: another user's file that this one may
    // only read is not replaced either, although the folder would let a new file take its name.
    if (auto writable = HostCalls::access(host.c_str(), W_OK);
        !writable && (writable.error() == EACCES || writable.error() == EPERM))
        return failure(DosError::AccessDenied);
    return verdict;
}

DosFileSystem::~DosFileSystem() = default;

std::expected<std::uint16_t, DosError> DosFileSystem::attributes(std::string_view path) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = VEKO74_TRY(resolver_.resolve(path, LastName::MustExist, Names::HostOnly));
    const HostPath name =
        resolved.components.empty() ? HostPath() : resolved.components.back().host;
    const auto entry = VEKO74_TRY(PosixError::translated(entryOf(resolved)));
    if (entry.end == HostCalls::LinkEnd::Dangling)
        return DirectoryListing::danglingWord(name);
    return DirectoryListing::attributeWord(name, entry.status);
}

std::expected<FileHandle, DosError> DosFileSystem::openForReading(std::string_view path,
                                                                  ShareMode share) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = VEKO74_TRY(resolver_.resolve(path, LastName::MustExist, Names::HostOnly));
    // Look before opening: a FIFO or a device is never opened at all.
    const auto entry = VEKO74_TRY(PosixError::translated(entryOf(resolved)));
    const struct stat& before = entry.status;
    if (entry.end == HostCalls::LinkEnd::Dangling || !S_ISREG(before.st_mode))
        return failure(DosError::AccessDenied);
    struct stat opened {};
    auto fd =
        VEKO74_TRY(RegularFile::openExamined(resolved.host.c_str(), O_RDONLY, before, opened));
    // Denying others the right to write cannot be had while this program writes the file.
    if (share == ShareMode::DenyWrite && files_.isWritten(before.st_dev, before.st_ino))
        return failure(DosError::AccessDenied);
    files_.writeOutWritersOf(before.st_dev, before.st_ino);
    return files_.remember(std::move(fd), share, OpenFiles::Access::Reading, opened);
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
    auto resolved = VEKO74_TRY(resolveForWriting(path));
    const char* host = resolved.host.c_str();
    if (!resolved.exists) {
        // O_EXCL: never through a link, never onto an entry that appeared meanwhile.
        auto fd = VEKO74_TRY(PosixError::translated(
            HostCalls::open(host, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666),
            MissingEntry::Path));
        return files_.remember(std::move(fd), ShareMode::DenyNone, OpenFiles::Access::Writing);
    }
    const PlantedLink::Verdict verdict = VEKO74_TRY(refuseWriting(resolved));
    struct stat before {};
    auto fd = VEKO74_TRY(RegularFile::openForWriting(host, before));
    // Another's entry swapped for a link since it was judged leads elsewhere.
    if (!PlantedLink::reaches(before, verdict))
        return failure(DosError::AccessDenied);
    files_.writeOutWritersOf(before.st_dev, before.st_ino);
    VEKO74_TRY(PosixError::translated(HostCalls::ftruncate(fd.get(), 0)));
    return files_.remember(std::move(fd), ShareMode::DenyNone, OpenFiles::Access::Writing);
}

std::expected<FileHandle, DosError> DosFileSystem::createReplacement(std::string_view path,
                                                                     std::int64_t length) {
    const auto resolved = VEKO74_TRY(resolveForWriting(path));
    return openReplacement(resolved, length, Replacement::Durability::AsWritten,
                           Replacement::Placement::BesideWherePossible);
}

std::expected<FileHandle, DosError>
DosFileSystem::openReplacement(const PathResolver::Resolved& resolved, std::int64_t length,
                               Replacement::Durability durability,
                               Replacement::Placement placement) {
    PlantedLink::Verdict verdict;
    if (resolved.exists)
        verdict = VEKO74_TRY(refuseWriting(resolved));
    return files_.remember(VEKO74_TRY(Replacement::openAfterLook(
        resolved.host, resolved.exists, length, durability, placement, verdict, resolved.entry)));
}

std::expected<std::int32_t, DosError> DosFileSystem::_hread(FileHandle handle, void* buffer,
                                                            std::int32_t count) {
    return files_.read(handle, buffer, count);
}

std::expected<std::int32_t, DosError> DosFileSystem::_hwrite(FileHandle handle, const void* buffer,
                                                             std::int32_t count) {
    return files_.write(handle, buffer, count);
}

std::expected<std::int64_t, DosError> DosFileSystem::length(FileHandle handle) {
    return files_.length(handle);
}

bool DosFileSystem::bytesUnchangedSinceOpened(FileHandle handle) {
    const OpenFiles::OpenFile* file = files_.find(handle);
    if (!file)
        return false;
    const auto now = HostCalls::fstat(file->buffered.fd());
    return now && now->st_size == file->asOpened.st_size &&
           now->st_mtim.tv_sec == file->asOpened.st_mtim.tv_sec &&
           now->st_mtim.tv_nsec == file->asOpened.st_mtim.tv_nsec;
}

std::expected<void, DosError> DosFileSystem::_lclose(FileHandle handle) {
    return files_.close(handle, Replacement::Outcome::PutInPlace);
}

std::expected<void, DosError> DosFileSystem::discardReplacement(FileHandle handle) {
    return files_.close(handle, Replacement::Outcome::Discard);
}

bool DosFileSystem::formerContentOverwritten(FileHandle handle) {
    return files_.formerContentOverwritten(handle);
}

std::expected<void, DosError> DosFileSystem::rename(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty())
        return failure(DosError::FileNotFound);
    auto source = VEKO74_TRY(resolver_.resolve(from, LastName::MustExist, Names::HostOnly));
    auto target = VEKO74_TRY(resolver_.resolve(to, LastName::MayBeMissing, Names::HostOnly));
    if (source.components.empty() || target.exists)
        return failure(DosError::AccessDenied);
    if (source.drive != target.drive)
        return failure(DosError::NotSameDevice);
    if (auto renamed = NoReplaceRename::rename(AT_FDCWD, source.host, AT_FDCWD, target.host);
        !renamed)
        return failure(PosixError::fromErrno(renamed.error(), MissingEntry::Path));
    return {};
}

std::expected<void, DosError> DosFileSystem::copyModificationTime(std::string_view from,
                                                                  std::string_view to) {
    if (from.empty() || to.empty())
        return failure(DosError::FileNotFound);
    auto source = VEKO74_TRY(resolver_.resolve(from, LastName::MustExist, Names::HostOnly));
    auto target = VEKO74_TRY(resolver_.resolve(to, LastName::MustExist, Names::HostOnly));
    if (target.components.empty())
        return failure(DosError::AccessDenied);
    const auto status = VEKO74_TRY(PosixError::translated(HostCalls::stat(source.host.c_str())));
    // The target keeps its own access time, given as it is: exfat-fuse takes an access time
    // left out (UTIME_OMIT) as a request to set both times to now.
    const auto targetStatus =
        VEKO74_TRY(PosixError::translated(HostCalls::stat(target.host.c_str())));
    // A medium that keeps no times takes the file without.
    const timespec times[2] = {targetStatus.st_atim, status.st_mtim};
    if (auto stamped = HostCalls::utimensat(AT_FDCWD, target.host.c_str(), times, 0);
        !stamped && !HostCalls::keptNotByMedium(stamped.error()))
        return PosixError::failure(stamped.error());
    return {};
}

std::expected<HostPath, DosError> DosFileSystem::deletable(std::string_view path) {
    if (path.empty())
        return failure(DosError::FileNotFound);
    auto resolved = VEKO74_TRY(resolver_.resolve(path, LastName::MustExist, Names::HostOnly));
    if (resolved.components.empty())
        return failure(DosError::AccessDenied);
    const auto entry =
        VEKO74_TRY(PosixError::translated(HostCalls::entryStatus(AT_FDCWD, resolved.host.c_str())));
    const struct stat& status = entry.status;
    // A link that leads nowhere goes like a file.
    if (S_ISDIR(status.st_mode))
        return failure(DosError::AccessDenied);
    if (entry.end == HostCalls::LinkEnd::Reached &&
        ((status.st_mode & S_IWUSR) == 0 ||
         files_.isHeldDenyingWrite(status.st_dev, status.st_ino)))
        return failure(DosError::AccessDenied);
    return std::move(resolved.host);
}

std::expected<void, DosError> DosFileSystem::deleteFile(std::string_view path) {
    const auto host = VEKO74_TRY(deletable(path));
    // The file waits in the desktop's trash for its user to restore it; only where no trash can
    // take it (none usable on its volume, the trash full) is it removed for good, as before.
    if (DesktopTrash::ofUser().put(host))
        return {};
    return PosixError::translated(HostCalls::unlink(host.c_str()));
}

std::expected<void, DosError> DosFileSystem::removeFile(std::string_view path) {
    const auto host = VEKO74_TRY(deletable(path));
    return PosixError::translated(HostCalls::unlink(host.c_str()));
}

std::expected<void, SourceStays> DosFileSystem::removeCopiedSource(std::string_view path,
                                                                   FileHandle source) {
    const auto notAsCopied = std::unexpected(SourceStays::NotAsCopied);
    // The handle keeps the file, and so its inode number, from being reused meanwhile.
    const OpenFiles::OpenFile* file = files_.find(source);
    if (!file || path.empty())
        return notAsCopied;
    const auto now = HostCalls::fstat(file->buffered.fd());
    if (!now || !unchanged(file->asOpened, *now))
        return notAsCopied;
    auto resolved = resolver_.resolve(path, LastName::MustExist, Names::HostOnly);
    if (!resolved || resolved->components.empty())
        return notAsCopied;
    // The name is looked at and removed in one folder, held open, so that no folder renamed
    // in between can put another file under it.
    const auto folder = HostCalls::open(HostFolder::parentOf(resolved->host).c_str(),
                                        O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!folder)
        return notAsCopied;
    const char* name = resolved->components.back().host.c_str();
    // A link is removed as a file is, when it leads to the file copied.
    const auto entry = HostCalls::entryStatus(folder->get(), name);
    if (!entry || entry->end == HostCalls::LinkEnd::Dangling || !unchanged(*now, entry->status))
        return notAsCopied;
    if ((entry->status.st_mode & S_IWUSR) == 0 ||
        files_.isHeldDenyingWrite(now->st_dev, now->st_ino, source))
        return std::unexpected(SourceStays::Refused);
    if (!HostCalls::unlinkat(folder->get(), name, 0))
        return std::unexpected(SourceStays::Refused);
    return {};
}

std::expected<void, SaveFailure> DosFileSystem::replaceContents(std::string_view path,
                                                                std::string_view bytes) {
    return replaceResolved(path, resolveForWriting(path), bytes);
}

std::expected<void, SaveFailure>
DosFileSystem::replaceContentsUnlessSameAs(std::string_view path, std::string_view original,
                                           std::string_view bytes) {
    // The path is looked up once for both: most often it is missing (a backup not made yet),
    // and a missing entry is no file just read.
    auto resolved = resolveForWriting(path);
    if (resolved && resolved->exists && isSameFileAs(original, *resolved))
        return {};
    return replaceResolved(path, std::move(resolved), bytes);
}

std::expected<void, SaveFailure>
DosFileSystem::replaceResolved(std::string_view path,
                               std::expected<PathResolver::Resolved, DosError> resolved,
                               std::string_view bytes) {
    bool couldGoInPlace = false;
    auto saved =
        writeWhole(resolved, bytes, Replacement::Placement::BesideWherePossible, couldGoInPlace);
    // The volume had room for the bytes by its count, yet not for a second copy of them: the
    // one beside is gone by now, and the file's own blocks may take them.
    if (!saved && saved.error().error == DosError::DiskFull && couldGoInPlace)
        saved = writeWhole(resolveForWriting(path), bytes, Replacement::Placement::InPlace,
                           couldGoInPlace);
    return saved;
}

std::expected<void, SaveFailure>
DosFileSystem::writeWhole(const std::expected<PathResolver::Resolved, DosError>& resolved,
                          std::string_view bytes, Replacement::Placement placement,
                          bool& besideExistingFile) {
    auto handle = resolved ? openReplacement(*resolved, static_cast<std::int64_t>(bytes.size()),
                                             Replacement::Durability::OnDisk, placement)
                           : std::unexpected(resolved.error());
    if (!handle) {
        // The room is checked before the first byte: lacking it, the bytes could not be written,
        // whatever was made for them.
        const SaveStep step =
            handle.error() == DosError::DiskFull ? SaveStep::Writing : SaveStep::Making;
        return std::unexpected(SaveFailure{step, handle.error()});
    }
    besideExistingFile = files_.find(*handle)->replacement->besideExistingFile();
    std::expected<std::int32_t, DosError> written = 0;
    while (written && !bytes.empty()) {
        constexpr std::size_t Piece = std::size_t{1} << 30; // a count is 32 bits
        const auto count = static_cast<std::int32_t>(std::min(bytes.size(), Piece));
        written = _hwrite(*handle, bytes.data(), count);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (!written) {
        static_cast<void>(discardReplacement(*handle));
        return std::unexpected(SaveFailure{SaveStep::Writing, written.error()});
    }
    if (auto closed = _lclose(*handle); !closed)
        return std::unexpected(SaveFailure{SaveStep::Writing, closed.error()});
    return {};
}

std::expected<std::vector<DirectoryEntry>, DosError>
DosFileSystem::listDirectory(std::string_view directory, std::string_view pattern) {
    return list(directory, pattern, DirectoryListing::Words::Complete);
}

std::expected<std::vector<DirectoryEntry>, DosError>
DosFileSystem::listEntryKinds(std::string_view directory, std::string_view pattern) {
    return list(directory, pattern, DirectoryListing::Words::Kinds);
}

std::expected<std::vector<DirectoryEntry>, DosError>
DosFileSystem::list(std::string_view directory, std::string_view pattern,
                    DirectoryListing::Words words) {
    auto resolved = resolver_.resolve(directory, LastName::MustExist, Names::HostOnly);
    if (!resolved) {
        return failure(resolved.error() == DosError::FileNotFound ? DosError::PathNotFound
                                                                  : resolved.error());
    }
    return DirectoryListing::withWords(resolved->host, pattern, words);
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

std::unique_ptr<CurrentPlaces> DosFileSystem::currentPlaces() {
    return resolver_.currentPlaces();
}

void DosFileSystem::returnTo(const CurrentPlaces& places) {
    resolver_.returnTo(places);
}

std::expected<void, DosError> DosFileSystem::followCurrentDirectory() {
    return resolver_.followCurrentDirectory();
}

bool DosFileSystem::isSameFile(std::string_view a, std::string_view b) {
    // The second name first: it is the one most often missing (a backup not made yet), and
    // then the first need not be looked up on the medium at all.
    auto second = resolver_.resolve(b, LastName::MustExist, Names::HostOnly);
    return second && isSameFileAs(a, *second);
}

bool DosFileSystem::isSameFileAs(std::string_view a, const PathResolver::Resolved& b) {
    auto first = resolver_.resolve(a, LastName::MustExist, Names::HostOnly);
    if (!first)
        return false;
    const auto one = HostCalls::stat(first->host.c_str());
    const auto two = HostCalls::stat(b.host.c_str());
    return one && two && one->st_dev == two->st_dev && one->st_ino == two->st_ino;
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

std::expected<HostPath, DosError> DosFileSystem::hostPath(std::string_view path) {
    auto resolved = VEKO74_TRY(resolver_.resolve(path, LastName::MayBeMissing, Names::HostOnly));
    return std::move(resolved.host);
}

} // namespace platform

#include "platform/private/OpenFiles.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/PosixError.h"

#include <algorithm>

namespace platform {

OpenFiles::~OpenFiles() {
    for (auto& item : open_) {
        // A replacement's handle has Writing access too, so its plan is tested first; otherwise
        // bytes about to be dropped would be written out.
        OpenFile& file = item.second;
        // A replacement never finished takes nobody's place.
        if (file.replacement)
            file.replacement->abandon(file.buffered.fd());
        else if (file.access == Access::Writing)
            static_cast<void>(file.buffered.writeOut());
    }
}

std::expected<FileHandle, DosError> OpenFiles::remember(UniqueFd fd, ShareMode share,
                                                        Access access) {
    const auto status = VEKO74_TRY(PosixError::translated(HostCalls::fstat(fd.get())));
    return remember(std::move(fd), share, access, status);
}

FileHandle OpenFiles::remember(UniqueFd fd, ShareMode share, Access access,
                               const struct stat& status) {
    if (access == Access::Writing)
        ++written_;
    FileHandle handle = fd.get();
    open_.insert_or_assign(handle, OpenFile{.buffered = BufferedHandle(std::move(fd)),
                                            .device = status.st_dev,
                                            .inode = status.st_ino,
                                            .share = share,
                                            .access = access,
                                            .replacement = std::nullopt,
                                            .asOpened = status,
                                            .writtenAtOpen = written_});
    return handle;
}

std::expected<FileHandle, DosError> OpenFiles::remember(Replacement::Opened opened) {
    ++written_;
    // Just made or opened, and looked at: the medium need not be asked again.
    const auto examined = HostCalls::fstatAsOpened(opened.fd.get());
    if (!examined) {
        opened.plan.abandon(opened.fd.get());
        return PosixError::failure(examined.error());
    }
    const struct stat& status = *examined;
    // Others' handles on a file written in place must see, or cut, what they wrote first.
    writeOutWritersOf(status.st_dev, status.st_ino);
    FileHandle handle = opened.fd.get();
    open_.insert_or_assign(handle, OpenFile{.buffered = BufferedHandle(std::move(opened.fd)),
                                            .device = status.st_dev,
                                            .inode = status.st_ino,
                                            .share = ShareMode::DenyNone,
                                            .access = Access::Writing,
                                            .replacement = std::move(opened.plan),
                                            .asOpened = status});
    return handle;
}

// The pointer stays good while other handles come and go, since an unordered_map does not move its
// elements, but ends with the close of this handle.
OpenFiles::OpenFile* OpenFiles::find(FileHandle handle) {
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

bool OpenFiles::isHeldDenyingWrite(dev_t device, ino_t inode, FileHandle except) const {
    return std::ranges::any_of(open_, [&](const auto& item) {
        const OpenFile& file = item.second;
        return item.first != except && file.share == ShareMode::DenyWrite &&
               file.device == device && file.inode == inode;
    });
}

bool OpenFiles::isWritten(dev_t device, ino_t inode) const {
    return std::ranges::any_of(open_, [&](const auto& item) {
        return item.second.access == Access::Writing && item.second.device == device &&
               item.second.inode == inode;
    });
}

void OpenFiles::writeOutWritersOf(dev_t device, ino_t inode) {
    for (auto& item : open_) {
        OpenFile& file = item.second;
        if (file.access == Access::Writing && file.device == device && file.inode == inode)
            static_cast<void>(file.buffered.writeOut()); // a failure stays with the writer
    }
}

std::expected<std::int32_t, DosError> OpenFiles::read(FileHandle handle, void* buffer,
                                                      std::int32_t count) {
    OpenFile* file = find(handle);
    if (!file)
        return std::unexpected(DosError::InvalidHandle);
    if (file->access == Access::Writing) // as the host refuses to read a write-only fd
        return std::unexpected(DosError::InvalidHandle);
    if (count < 0)
        return std::unexpected(DosError::InvalidParameter);
    file->readSinceOpened = true;
    return file->buffered.read(static_cast<char*>(buffer), static_cast<std::size_t>(count));
}

std::expected<std::int32_t, DosError> OpenFiles::write(FileHandle handle, const void* buffer,
                                                       std::int32_t count) {
    OpenFile* file = find(handle);
    if (!file)
        return std::unexpected(DosError::InvalidHandle);
    if (file->access != Access::Writing)
        return std::unexpected(DosError::AccessDenied);
    if (count < 0)
        return std::unexpected(DosError::InvalidParameter);
    ++written_;
    VEKO74_TRY(
        file->buffered.write(static_cast<const char*>(buffer), static_cast<std::size_t>(count)));
    return count;
}

std::expected<std::int64_t, DosError> OpenFiles::length(FileHandle handle) {
    OpenFile* file = find(handle);
    if (!file)
        return std::unexpected(DosError::InvalidHandle);
    if (file->access == Access::Writing)
        VEKO74_TRY(file->buffered.writeOut());
    // Written in place, the file is cut to its new length only at the close.
    if (file->replacement && file->replacement->inPlace()) {
        const off_t reached =
            VEKO74_TRY(PosixError::translated(HostCalls::lseek(file->buffered.fd(), 0, SEEK_CUR)));
        return static_cast<std::int64_t>(reached);
    }
    // Nothing of this program's changed the file since the open looked at it a moment ago.
    if (file->access == Access::Reading && !file->readSinceOpened &&
        file->writtenAtOpen == written_)
        return static_cast<std::int64_t>(file->asOpened.st_size);
    const auto status = VEKO74_TRY(PosixError::translated(HostCalls::fstat(file->buffered.fd())));
    return static_cast<std::int64_t>(status.st_size);
}

bool OpenFiles::formerContentOverwritten(FileHandle handle) {
    OpenFile* file = find(handle);
    if (!file || !file->replacement || !file->replacement->inPlace())
        return false;
    // Bytes still in the handle's buffer have not reached the file; a position that cannot be
    // told counts as overwritten, so nothing is taken for intact that may not be.
    const auto reached = HostCalls::lseek(file->buffered.fd(), 0, SEEK_CUR);
    // With 40 bytes still buffered the position is 0 and the answer false; once they are written
    // out it is 40 and the answer true.
    return !reached || *reached != 0;
}

std::expected<void, DosError> OpenFiles::close(FileHandle handle, Replacement::Outcome outcome) {
    auto it = open_.find(handle);
    if (it == open_.end())
        return std::unexpected(DosError::InvalidHandle);
    OpenFile& file = it->second;
    if (file.access == Access::Writing)
        ++written_;
    std::expected<void, DosError> written;
    if (file.access == Access::Writing &&
        (outcome == Replacement::Outcome::PutInPlace || !file.replacement))
        written = file.buffered.writeOut();
    std::optional<Replacement> replacement = std::move(file.replacement);
    // Part of a direct write may be in the file, which must then never take another's place.
    if (replacement && file.buffered.failedDirectWrite() && written)
        written = std::unexpected(*file.buffered.failedDirectWrite());
    int fd = file.buffered.release();
    open_.erase(it); // the buffer goes with it
    if (replacement)
        return replacement->close(fd, outcome, written);
    if (auto closed = HostCalls::close(fd); !closed && written)
        written = PosixError::failure(closed.error());
    return written;
}

} // namespace platform

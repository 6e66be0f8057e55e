#pragma once

#include "platform/FileServices.h"
#include "platform/private/BufferedHandle.h"
#include "platform/private/DirectoryListing.h"
#include "platform/private/DriveTable.h"
#include "platform/private/OpenFiles.h"
#include "platform/private/PathResolver.h"
#include "platform/private/Replacement.h"

#include <string>
#include <vector>

namespace platform {

// The DOS file services of the host: drive letters over host folders, 8.3 names and aliases
// over host names, DOS sharing and read-only rules kept by the program itself (they hold for
// root too). The drive holding the start directory is the current drive, with that directory;
// every other drive starts at its root. Nothing is read from the host until first use.
class DosFileSystem : public FileServices {
public:
    DosFileSystem(DriveTable drives, HostPath startDirectory);
    // Whatever a handle left open still buffers is written out (nobody is left to hear of a
    // failure); a replacement left open is dropped and its file stays as it was.
    ~DosFileSystem() override;
    DosFileSystem(const DosFileSystem&) = delete;
    DosFileSystem& operator=(const DosFileSystem&) = delete;

    std::expected<std::uint16_t, DosError> attributes(std::string_view path) override;
    std::expected<FileHandle, DosError> openForReading(std::string_view path,
                                                       ShareMode share) override;
    std::expected<FileHandle, DosError> create(std::string_view path) override;
    std::expected<FileHandle, DosError> createReplacement(std::string_view path,
                                                          std::int64_t length) override;
    std::expected<std::int32_t, DosError> _hread(FileHandle handle, void* buffer,
                                                 std::int32_t count) override;
    std::expected<std::int32_t, DosError> _hwrite(FileHandle handle, const void* buffer,
                                                  std::int32_t count) override;
    std::expected<std::int64_t, DosError> length(FileHandle handle) override;
    bool bytesUnchangedSinceOpened(FileHandle handle) override;
    std::expected<void, DosError> _lclose(FileHandle handle) override;
    std::expected<void, DosError> discardReplacement(FileHandle handle) override;
    bool formerContentOverwritten(FileHandle handle) override;
    std::expected<void, DosError> rename(std::string_view from, std::string_view to) override;
    std::expected<void, DosError> copyModificationTime(std::string_view from,
                                                       std::string_view to) override;
    std::expected<void, DosError> deleteFile(std::string_view path) override;
    std::expected<void, DosError> removeFile(std::string_view path) override;
    std::expected<void, SourceStays> removeCopiedSource(std::string_view path,
                                                        FileHandle source) override;
    std::expected<void, SaveFailure> replaceContents(std::string_view path,
                                                     std::string_view bytes) override;
    std::expected<void, SaveFailure> replaceContentsUnlessSameAs(std::string_view path,
                                                                 std::string_view original,
                                                                 std::string_view bytes) override;
    std::expected<void, DosError> setCurrentDirectory(std::string_view path) override;
    std::expected<Text, DosError> currentDirectory(char drive = 0) override;
    char currentDrive() override;
    std::unique_ptr<CurrentPlaces> currentPlaces() override;
    void returnTo(const CurrentPlaces& places) override;
    std::expected<void, DosError> followCurrentDirectory() override;
    std::expected<std::vector<DirectoryEntry>, DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override;
    std::expected<std::vector<DirectoryEntry>, DosError>
    listEntryKinds(std::string_view directory, std::string_view pattern) override;
    bool isSameFile(std::string_view a, std::string_view b) override;
    std::vector<Drive> drives() override;
    bool isDriveReady(char drive) override;
    Text expandPath(std::string_view path) override;
    std::expected<HostPath, DosError> hostPath(std::string_view path) override;

    // Each handle's buffer: reads of a handle opened for reading are served from it, filled by
    // one host read at a time; writes of a handle made by create() gather in it until it is
    // full, another handle opens or cuts the same file, length() asks or _lclose() comes. A
    // request of at least this many bytes goes to the host directly, and so do writes that
    // could reach the host's file size limit, so that the _hwrite concerned reports it. A
    // failed write-out is reported by the call that caused it and by every later _hwrite,
    // length and the _lclose of that handle.
    static constexpr std::size_t BufferSize = BufferedHandle::BufferSize;

private:
    std::expected<std::vector<DirectoryEntry>, DosError>
    list(std::string_view directory, std::string_view pattern, DirectoryListing::Words words);
    std::expected<PathResolver::Resolved, DosError> resolveForWriting(std::string_view path);
    // The refusals of every write to an existing entry.
    std::expected<PlantedLink::Verdict, DosError>
    refuseWriting(const PathResolver::Resolved& resolved);
    // The host path of a file that a delete may take: no directory, no read-only file, none
    // held with DenyWrite.
    std::expected<HostPath, DosError> deletable(std::string_view path);
    std::expected<FileHandle, DosError> openReplacement(const PathResolver::Resolved& resolved,
                                                        std::int64_t length,
                                                        Replacement::Durability durability,
                                                        Replacement::Placement placement);
    // A save to the entry path was resolved to (or why it could not be), tried again in place
    // where the file beside ran out of room.
    std::expected<void, SaveFailure>
    replaceResolved(std::string_view path, std::expected<PathResolver::Resolved, DosError> resolved,
                    std::string_view bytes);
    // One try of a save, placed as asked; besideExistingFile tells whether the bytes went
    // beside a file that exists.
    std::expected<void, SaveFailure>
    writeWhole(const std::expected<PathResolver::Resolved, DosError>& resolved,
               std::string_view bytes, Replacement::Placement placement, bool& besideExistingFile);
    // True when a and the entry resolved name one file.
    bool isSameFileAs(std::string_view a, const PathResolver::Resolved& b);

    PathResolver resolver_;
    OpenFiles files_;
};

} // namespace platform

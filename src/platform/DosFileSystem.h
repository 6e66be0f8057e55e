#pragma once

#include "platform/DriveTable.h"
#include "platform/FileServices.h"
#include "platform/HandleBuffer.h"
#include "platform/PathResolver.h"
#include "platform/UniqueFd.h"

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The DOS file services of the host: drive letters over host folders, 8.3 names and aliases
// over host names, DOS sharing and read-only rules kept by the program itself (they hold for
// root too). The drive holding the start directory is the current drive, with that directory;
// every other drive starts at its root. Nothing is read from the host until first use.
class DosFileSystem : public FileServices {
public:
    DosFileSystem(DriveTable drives, std::string startDirectory);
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
    std::expected<void, DosError> _lclose(FileHandle handle) override;
    std::expected<void, DosError> discardReplacement(FileHandle handle) override;
    bool formerContentOverwritten(FileHandle handle) override;
    std::expected<void, DosError> rename(std::string_view from, std::string_view to) override;
    std::expected<void, DosError> copyModificationTime(std::string_view from,
                                                       std::string_view to) override;
    std::expected<void, DosError> deleteFile(std::string_view path) override;
    std::expected<void, DosError> replaceContents(std::string_view path,
                                                  std::string_view bytes) override;
    std::expected<void, DosError> setCurrentDirectory(std::string_view path) override;
    std::expected<Text, DosError> currentDirectory(char drive = 0) override;
    char currentDrive() override;
    std::expected<std::vector<DirectoryEntry>, DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override;
    bool isSameFile(std::string_view a, std::string_view b) override;
    std::vector<Drive> drives() override;
    bool isDriveReady(char drive) override;
    Text expandPath(std::string_view path) override;
    std::expected<std::string, DosError> hostPath(std::string_view path) override;

    // Each handle's buffer: reads of a handle opened for reading are served from it, filled by
    // one host read at a time; writes of a handle made by create() gather in it until it is
    // full, another handle opens or cuts the same file, length() asks or _lclose() comes. A
    // request of at least this many bytes goes to the host directly, and so do writes that
    // could reach the host's file size limit, so that the _hwrite concerned reports it. A
    // failed write-out is reported by the call that caused it and by every later _hwrite,
    // length and the _lclose of that handle.
    static constexpr std::size_t BufferSize = std::size_t{256} << 10;

    // True when a DOS name matches a listing pattern ("*" any run, "?" one character, case
    // ignored; a name without "." also matches as if it ended in ".").
    static bool matchesPattern(std::string_view name, std::string_view pattern);

private:
    enum class Access { Reading, Writing };
    // Whether a replacement's bytes must be on the disk, its folder included, before it counts
    // as written: a save must survive a power cut, a copy can do without the wait.
    enum class Durability { AsWritten, OnDisk };
    // What becomes of a file written in place whose bytes stayed incomplete: a copy removes it,
    // a save keeps what reached it (the text is still in the memo).
    enum class IncompleteInPlace { Removed, Kept };
    // What a handle of createReplacement is to do with its bytes at the end.
    struct Replacement {
        std::string temporary; // the hidden file written; empty for the in-place form
        std::string target;    // the host file it replaces (links followed), or the new name
        bool targetExists = false;
        Durability durability = Durability::AsWritten;
        IncompleteInPlace incomplete = IncompleteInPlace::Removed;
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        std::optional<DosError> failedWrite; // a write went wrong: the bytes are incomplete
        off_t formerLength = 0;              // written in place: the file's length before
        bool formerKept = false; // written in place and dropped before any byte reached it
        bool unnamed = false;    // an unnamed file (O_TMPFILE), given a name only when complete
        // Written in place: neither a hidden file beside the target nor an unnamed one.
        bool inPlace() const { return temporary.empty() && !unnamed; }
    };
    struct OpenFile {
        UniqueFd fd;
        dev_t device = 0;
        ino_t inode = 0;
        ShareMode share = ShareMode::DenyNone;
        Access access = Access::Reading;
        HandleBuffer buffer{BufferSize};
        std::optional<DosError> failedWrite; // a write-out failed: the file lacks bytes
        std::optional<Replacement> replacement;
    };

    std::expected<PathResolver::Resolved, DosError> resolveForWriting(std::string_view path);
    std::expected<void, DosError> refuseWriting(const std::string& host);
    bool isHeldDenyingWrite(dev_t device, ino_t inode) const;
    std::expected<FileHandle, DosError> remember(UniqueFd fd, ShareMode share, Access access);
    OpenFile* find(FileHandle handle);
    std::expected<void, DosError> writeOut(OpenFile& file);
    enum class Outcome { PutInPlace, Discard };
    std::expected<void, DosError> closeHandle(FileHandle handle, Outcome outcome);
    std::expected<void, DosError> finishReplacement(const Replacement& replacement, Outcome outcome,
                                                    std::expected<void, DosError> written);
    std::expected<FileHandle, DosError> openReplacement(std::string_view path, std::int64_t length,
                                                        Durability durability,
                                                        IncompleteInPlace incomplete);
    std::expected<FileHandle, DosError> openInPlace(Replacement replacement, std::int64_t length);
    std::expected<void, DosError> settleInPlace(int fd, Replacement& replacement, Outcome outcome,
                                                std::expected<void, DosError> written);
    std::optional<std::expected<FileHandle, DosError>>
    openUnnamedReplacement(Replacement& replacement);
    void writeOutWritersOf(dev_t device, ino_t inode);

    PathResolver resolver_;
    std::unordered_map<FileHandle, OpenFile> open_;
};

} // namespace platform

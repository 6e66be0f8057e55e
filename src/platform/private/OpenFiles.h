#pragma once

#include "platform/DosError.h"
#include "platform/FileServices.h"
#include "platform/private/BufferedHandle.h"
#include "platform/private/Replacement.h"
#include "platform/private/UniqueFd.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <unordered_map>

namespace platform {

// The handles the file services gave out, each with its buffer, the file it is open on, the
// sharing it asked for and, for a handle of a replacement, what becomes of its bytes at the end.
class OpenFiles {
public:
    enum class Access { Reading, Writing };
    struct OpenFile {
        BufferedHandle buffered;
        dev_t device = 0;
        ino_t inode = 0;
        ShareMode share = ShareMode::DenyNone;
        Access access = Access::Reading;
        std::optional<Replacement> replacement;
        // The file as it stood when the handle was opened: its length and times.
        struct stat asOpened {};
        // What this program had written (OpenFiles::written_) when the handle was opened, and
        // whether it has been read since: the length as opened serves a length asked at once.
        std::uint64_t writtenAtOpen = 0;
        bool readSinceOpened = false;
    };

    OpenFiles() = default;
    // Whatever a handle left open still buffers is written out (nobody is left to hear of a
    // failure); a replacement left open is rolled back.
    ~OpenFiles();
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;

    // Gives an open descriptor its handle (the descriptor's number).
    std::expected<FileHandle, DosError> remember(UniqueFd fd, ShareMode share, Access access);
    // The same, for a descriptor whose status was just taken.
    FileHandle remember(UniqueFd fd, ShareMode share, Access access, const struct stat& status);
    // Gives a replacement's descriptor its handle, for writing, with the plan for its close; a
    // failure abandons the plan. Other handles writing the same file write out first.
    std::expected<FileHandle, DosError> remember(Replacement::Opened opened);
    // The open file of a handle, or null when the handle is not open.
    OpenFile* find(FileHandle handle);

    // True when a handle (other than `except`, when one is given) holds the file with writing
    // denied to others.
    bool isHeldDenyingWrite(dev_t device, ino_t inode, FileHandle except = -1) const;
    // True when a handle of this program writes the file.
    bool isWritten(dev_t device, ino_t inode) const;
    // Another handle on the file must see, or cut, what this program wrote before it; a failure
    // stays with the writer's handle.
    void writeOutWritersOf(dev_t device, ino_t inode);

    std::expected<std::int32_t, DosError> read(FileHandle handle, void* buffer, std::int32_t count);
    std::expected<std::int32_t, DosError> write(FileHandle handle, const void* buffer,
                                                std::int32_t count);
    // The file's length, with the handle's bytes written out first; written in place, the
    // length reached so far. Asked of a handle for reading before any read, with nothing
    // written by this program since the open, it is the length the open saw.
    std::expected<std::int64_t, DosError> length(FileHandle handle);
    // True for a replacement written in place once bytes may have reached the file.
    bool formerContentOverwritten(FileHandle handle);
    // Closes the handle; a replacement's bytes take the file's place or are dropped as outcome
    // says. An error means bytes written may be missing or the replacement did not take place.
    std::expected<void, DosError> close(FileHandle handle, Replacement::Outcome outcome);

private:
    std::unordered_map<FileHandle, OpenFile> open_;
    // Grows with every write, and every handle for writing opened or closed, of this program.
    std::uint64_t written_ = 0;
};

} // namespace platform

#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace editor {

// The memo's file operations over the file services. Names are handed over as the caller passed
// them: not expanded, no wildcards matched, a relative name taken against the current directory.
// Every error names the file as passed.
class MemoFile {
public:
    // The largest file a read takes; the converted text is at most twice as long.
    static constexpr std::int64_t MaxFileSize = 32758;

    // The memo's text for a file: opened without a lock, read into a work buffer of 2 × size + 1
    // bytes (with one request, and more only where a request brings part of what was asked)
    // and converted there (WorkBuffer::convert). The file and the buffer are released on every
    // path.
    // Throws EFOpenError when the file cannot be opened (missing, a directory, not a regular file,
    // a name over 79 bytes, ...), EOutOfResources when it holds more than MaxFileSize bytes, and
    // EFReadError when it cannot be read after it was opened.
    static platform::Text load(std::string_view name);

    // Writes exactly the text's bytes as the whole content of the named file, with one request:
    // the file is created, or an existing one replaced so that it keeps its former content unless
    // every byte was written. Throws EFCreateError when the file cannot be created (read-only,
    // empty or invalid name, a directory, not a regular file, a missing directory, a name over 79
    // bytes) and EFWriteError when not every byte could be written (a full disk).
    static void save(std::string_view name, std::string_view text);

    // After a read of readName gave text: saves it under the backup name (backupName), unless
    // that name leads to the file just read (reading "X.BAK", or another spelling of the same
    // file), which would overwrite it with its converted text. Throws as save does, naming the
    // backup.
    static void writeBackup(std::string_view readName, std::string_view text);
};

} // namespace editor

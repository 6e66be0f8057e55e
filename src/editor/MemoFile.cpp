#include "editor/MemoFile.h"

#include "core/EFCreateError.h"
#include "core/EFOpenError.h"
#include "core/EFReadError.h"
#include "core/EFWriteError.h"
#include "core/EOutOfResources.h"
#include "editor/BackupName.h"
#include "editor/WorkBuffer.h"
#include "platform/CodePage932.h"
#include "platform/FileServices.h"
#include "platform/ScopedFileHandle.h"

#include <algorithm>
#include <cstdint>

namespace editor {

platform::Text MemoFile::load(std::string_view name) {
    auto& files = platform::fileServicesSeam.get();
    const auto opened = files.openForReading(name, platform::ShareMode::DenyNone);
    if (!opened)
        throw EFOpenError::forFile(name);
    const platform::ScopedFileHandle file(files, *opened);

    const auto size = files.length(file.handle());
    if (!size)
        throw EFReadError::forFile(name);
    if (*size > MaxFileSize)
        throw EOutOfResources();

    WorkBuffer buffer(static_cast<std::size_t>(*size));
    // One request normally brings the whole file; a driver that gives part of one is asked for
    // the rest, until the file's length is in or the end comes (a file that shrank meanwhile).
    std::size_t bytesRead = 0;
    while (bytesRead < buffer.readAreaSize()) {
        const auto read =
            files._hread(file.handle(), buffer.readArea() + bytesRead,
                         static_cast<std::int32_t>(buffer.readAreaSize() - bytesRead));
        if (!read)
            throw EFReadError::forFile(name);
        if (*read <= 0)
            break;
        bytesRead += std::min(static_cast<std::size_t>(*read), buffer.readAreaSize() - bytesRead);
    }
    return platform::Text(buffer.convert(bytesRead));
}

namespace {

void throwIfFailed(std::string_view name,
                   const std::expected<void, platform::SaveFailure>& written) {
    if (written)
        return;
    if (written.error().step == platform::SaveStep::Making)
        throw EFCreateError::forFile(name);
    throw EFWriteError::forFile(name);
}

} // namespace

void MemoFile::save(std::string_view name, std::string_view text) {
    throwIfFailed(name, platform::fileServicesSeam.get().replaceContents(name, text));
}

void MemoFile::writeBackup(std::string_view readName, std::string_view text) {
    const platform::Text backup = backupName(readName);
    // A name that is its own backup name ("X.BAK") is the same file without asking the file
    // system, whose answer could fail and read as "another file".
    if (platform::CodePage932::equalsIgnoringCase(readName, backup))
        return;
    throwIfFailed(backup, platform::fileServicesSeam.get().replaceContentsUnlessSameAs(
                              backup, readName, text));
}

} // namespace editor

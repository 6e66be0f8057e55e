/*
 * Passes file calls on to the services that were current at construction and keeps a record of
 * them. An error placed in failReadWith or failLengthWith is returned in place of the real answer,
 * without inner() being asked.
 */
#include "editor/RecordingFileServices.h"

using platform::DosError;
using platform::FileHandle;

RecordingFileServices::RecordingFileServices() : ForwardingFileServices(platform::fileServices()) {}

std::expected<FileHandle, DosError>
RecordingFileServices::openForReading(std::string_view path, platform::ShareMode share) {
    auto handle = inner().openForReading(path, share);
    // A refused open is left out, so opens can be matched against closes.
    if (handle)
        opens.push_back(share);
    return handle;
}

std::expected<void, DosError> RecordingFileServices::discardReplacement(FileHandle handle) {
    ++closes;
    return inner().discardReplacement(handle);
}

std::expected<std::int32_t, DosError> RecordingFileServices::_hread(FileHandle handle, void* buffer,
                                                                    std::int32_t count) {
    // Noted before the failure check, so a read that is made to fail is still recorded.
    readRequests.push_back(count);
    if (failReadWith)
        return std::unexpected(*failReadWith);
    return inner()._hread(handle, buffer, count);
}

std::expected<std::int64_t, DosError> RecordingFileServices::length(FileHandle handle) {
    if (failLengthWith)
        return std::unexpected(*failLengthWith);
    return inner().length(handle);
}

std::expected<void, DosError> RecordingFileServices::_lclose(FileHandle handle) {
    ++closes;
    return inner()._lclose(handle);
}

std::expected<void, platform::SaveFailure>
RecordingFileServices::replaceContents(std::string_view path, std::string_view bytes) {
    replacedContents.emplace_back(bytes);
    return inner().replaceContents(path, bytes);
}

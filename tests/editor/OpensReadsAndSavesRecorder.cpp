/*
 * Stands in the program's file services seam and keeps a log of what passes through it. Each
 * override notes its request and then hands it to the services installed before; only a forced
 * failure answers in their place. Tests set the failure fields first and read the logs afterwards.
 */
#include "editor/OpensReadsAndSavesRecorder.h"

using platform::DosError;
using platform::FileHandle;

// The base takes the services from the seam before the installed_ member puts this object there;
// the other way round, calls would forward to themselves.
OpensReadsAndSavesRecorder::OpensReadsAndSavesRecorder()
    : ForwardingFileServices(platform::fileServicesSeam.get()) {}

std::expected<FileHandle, DosError>
OpensReadsAndSavesRecorder::openForReading(std::string_view path, platform::ShareMode share) {
    auto handle = inner().openForReading(path, share);
    // A refused open leaves no entry.
    if (handle)
        opens.push_back(share);
    return handle;
}

std::expected<void, DosError> OpensReadsAndSavesRecorder::discardReplacement(FileHandle handle) {
    ++closes;
    return inner().discardReplacement(handle);
}

std::expected<std::int32_t, DosError>
OpensReadsAndSavesRecorder::_hread(FileHandle handle, void* buffer, std::int32_t count) {
    readRequests.push_back(count);
    // The request is already logged, so a forced failure still shows in readRequests.
    if (failReadWith)
        return std::unexpected(*failReadWith);
    return inner()._hread(handle, buffer, count);
}

std::expected<std::int64_t, DosError> OpensReadsAndSavesRecorder::length(FileHandle handle) {
    if (failLengthWith)
        return std::unexpected(*failLengthWith);
    return inner().length(handle);
}

std::expected<void, DosError> OpensReadsAndSavesRecorder::_lclose(FileHandle handle) {
    ++closes;
    return inner()._lclose(handle);
}

std::expected<void, platform::SaveFailure>
OpensReadsAndSavesRecorder::replaceContents(std::string_view path, std::string_view bytes) {
    replacedContents.emplace_back(bytes);
    return inner().replaceContents(path, bytes);
}

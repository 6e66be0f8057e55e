#include "editor/RecordingFileServices.h"

using platform::DosError;
using platform::FileHandle;

RecordingFileServices::RecordingFileServices() : host_(platform::fileServices()) {
    platform::setFileServices(this);
}

RecordingFileServices::~RecordingFileServices() {
    platform::setFileServices(nullptr);
}

std::expected<std::uint16_t, DosError> RecordingFileServices::attributes(std::string_view path) {
    return host_.attributes(path);
}

std::expected<FileHandle, DosError>
RecordingFileServices::openForReading(std::string_view path, platform::ShareMode share) {
    auto handle = host_.openForReading(path, share);
    if (handle)
        opens.push_back(share);
    return handle;
}

std::expected<FileHandle, DosError> RecordingFileServices::create(std::string_view path) {
    return host_.create(path);
}

std::expected<FileHandle, DosError> RecordingFileServices::createReplacement(std::string_view path,
                                                                             std::int64_t length) {
    return host_.createReplacement(path, length);
}

std::expected<void, DosError> RecordingFileServices::discardReplacement(FileHandle handle) {
    ++closes;
    return host_.discardReplacement(handle);
}

std::expected<std::int32_t, DosError> RecordingFileServices::_hread(FileHandle handle, void* buffer,
                                                                    std::int32_t count) {
    readRequests.push_back(count);
    if (failReadWith)
        return std::unexpected(*failReadWith);
    return host_._hread(handle, buffer, count);
}

std::expected<std::int32_t, DosError>
RecordingFileServices::_hwrite(FileHandle handle, const void* buffer, std::int32_t count) {
    return host_._hwrite(handle, buffer, count);
}

std::expected<std::int64_t, DosError> RecordingFileServices::length(FileHandle handle) {
    if (failLengthWith)
        return std::unexpected(*failLengthWith);
    return host_.length(handle);
}

std::expected<void, DosError> RecordingFileServices::_lclose(FileHandle handle) {
    ++closes;
    return host_._lclose(handle);
}

std::expected<void, DosError> RecordingFileServices::rename(std::string_view from,
                                                            std::string_view to) {
    return host_.rename(from, to);
}

std::expected<void, DosError> RecordingFileServices::copyModificationTime(std::string_view from,
                                                                          std::string_view to) {
    return host_.copyModificationTime(from, to);
}

std::expected<void, DosError> RecordingFileServices::deleteFile(std::string_view path) {
    return host_.deleteFile(path);
}

std::expected<void, DosError> RecordingFileServices::replaceContents(std::string_view path,
                                                                     std::string_view bytes) {
    replacedContents.emplace_back(bytes);
    return host_.replaceContents(path, bytes);
}

std::expected<void, DosError> RecordingFileServices::setCurrentDirectory(std::string_view path) {
    return host_.setCurrentDirectory(path);
}

std::expected<platform::Text, DosError> RecordingFileServices::currentDirectory(char drive) {
    return host_.currentDirectory(drive);
}

char RecordingFileServices::currentDrive() {
    return host_.currentDrive();
}

std::expected<std::vector<platform::DirectoryEntry>, DosError>
RecordingFileServices::listDirectory(std::string_view directory, std::string_view pattern) {
    return host_.listDirectory(directory, pattern);
}

bool RecordingFileServices::isSameFile(std::string_view a, std::string_view b) {
    return host_.isSameFile(a, b);
}

std::vector<platform::Drive> RecordingFileServices::drives() {
    return host_.drives();
}

bool RecordingFileServices::isDriveReady(char drive) {
    return host_.isDriveReady(drive);
}

platform::Text RecordingFileServices::expandPath(std::string_view path) {
    return host_.expandPath(path);
}

std::expected<std::string, DosError> RecordingFileServices::hostPath(std::string_view path) {
    return host_.hostPath(path);
}

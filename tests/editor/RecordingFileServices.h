/*
 * Lets a test watch the file traffic of the code it runs and disturb it without changing that
 * code. The class implements platform::FileServices over a reference to another implementation,
 * host_, so calls still reach working services. Its public members are the test's side: the
 * vectors and the counter are there to be checked after the code has run, the two optional errors
 * to be set before the call that shall fail. All of this is plain state without a lock, so calls
 * and checks belong on one thread.
 */
#pragma once

#include "platform/FileServices.h"

#include <optional>
#include <vector>

// Puts itself in place of the program's file services for its lifetime and passes every call
// on to the host's, recording what the editor asks of them; can make a read or a length query
// fail, as a failing disk would after the open.
class RecordingFileServices : public platform::FileServices {
public:
    RecordingFileServices();
    ~RecordingFileServices() override;

    std::vector<platform::ShareMode> opens;
    std::vector<std::int32_t> readRequests;
    std::vector<std::string> replacedContents;
    int closes = 0;
    // Empty at first, so a new object raises no error of its own until a test assigns one;
    // resetting the optional ends the failure again.
    std::optional<platform::DosError> failReadWith;
    std::optional<platform::DosError> failLengthWith;

    std::expected<std::uint16_t, platform::DosError> attributes(std::string_view path) override;
    std::expected<platform::FileHandle, platform::DosError>
    openForReading(std::string_view path, platform::ShareMode share) override;
    std::expected<platform::FileHandle, platform::DosError> create(std::string_view path) override;
    std::expected<platform::FileHandle, platform::DosError>
    createReplacement(std::string_view path, std::int64_t length) override;
    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override;
    std::expected<std::int32_t, platform::DosError>
    _hwrite(platform::FileHandle handle, const void* buffer, std::int32_t count) override;
    std::expected<std::int64_t, platform::DosError> length(platform::FileHandle handle) override;
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override;
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override;
    // The answer comes straight from host_ and the question leaves no trace in the recorded
    // members.
    bool formerContentOverwritten(platform::FileHandle handle) override {
        return host_.formerContentOverwritten(handle);
    }
    std::expected<void, platform::DosError> rename(std::string_view from,
                                                   std::string_view to) override;
    std::expected<void, platform::DosError> copyModificationTime(std::string_view from,
                                                                 std::string_view to) override;
    std::expected<void, platform::DosError> deleteFile(std::string_view path) override;
    std::expected<void, platform::DosError> replaceContents(std::string_view path,
                                                            std::string_view bytes) override;
    std::expected<void, platform::DosError> setCurrentDirectory(std::string_view path) override;
    std::expected<platform::Text, platform::DosError> currentDirectory(char drive) override;
    char currentDrive() override;
    std::expected<std::vector<platform::DirectoryEntry>, platform::DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override;
    bool isSameFile(std::string_view a, std::string_view b) override;
    std::vector<platform::Drive> drives() override;
    bool isDriveReady(char drive) override;
    platform::Text expandPath(std::string_view path) override;
    std::expected<std::string, platform::DosError> hostPath(std::string_view path) override;

private:
    // A reference is bound once, in the constructor, so the object cannot be assigned to, and the
    // services it refers to must outlive it.
    platform::FileServices& host_;
};

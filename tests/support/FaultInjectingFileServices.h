#pragma once

#include "support/ForwardingFileServices.h"

#include <string>
#include <string_view>

// How an injected failure shows, as a real system shows it at that call.
enum class InjectedFault {
    FileNotFound,  // code 2
    AccessDenied,  // code 5
    DiskFull,      // code 101
    IoError,       // EIO, which the platform maps to the general failure, code 31
    ShortTransfer, // a read or write that moves some bytes but not all; other calls go through
};

// The name of a fault for messages ("access denied").
std::string_view nameOf(InjectedFault fault);

// File services that pass every call on to the inner ones, except the one call a test chooses:
// once armed, the fallible calls are counted from 1 and call number `failing` fails as the fault
// says. A failed call does nothing, with three exceptions that follow real systems: a failed
// _lclose or discardReplacement really closes (and discards) and then reports the error, as
// close(2) does; a short read really reads about half of what was asked (at least 1 byte, fewer
// than asked) and gives that count; a short write really writes about half and gives that count.
// Calls that cannot fail (currentDrive, drives, expandPath) are neither counted nor failed.
class FaultInjectingFileServices : public ForwardingFileServices {
public:
    explicit FaultInjectingFileServices(platform::FileServices& inner)
        : ForwardingFileServices(inner) {}

    // Starts counting from now; call number `failing` (1-based) fails.
    void arm(int failing, InjectedFault fault);
    // Stops counting and failing.
    void disarm();

    // The fallible calls made since the last arm().
    int calls() const { return calls_; }
    // The call that was made to fail, such as "_hwrite #7 (disk full)"; empty when none was.
    const std::string& injected() const { return injected_; }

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
    // An injected fault says the file changed, as a failing fstat leaves it unknown.
    bool bytesUnchangedSinceOpened(platform::FileHandle handle) override;
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override;
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override;
    std::expected<void, platform::DosError> rename(std::string_view from,
                                                   std::string_view to) override;
    std::expected<void, platform::DosError> copyModificationTime(std::string_view from,
                                                                 std::string_view to) override;
    std::expected<void, platform::DosError> deleteFile(std::string_view path) override;
    std::expected<void, platform::DosError> removeFile(std::string_view path) override;
    // An injected fault refuses the removal, as a failing unlink would.
    std::expected<void, platform::SourceStays>
    removeCopiedSource(std::string_view path, platform::FileHandle source) override;
    std::expected<void, platform::SaveFailure> replaceContents(std::string_view path,
                                                               std::string_view bytes) override;
    std::expected<void, platform::DosError> setCurrentDirectory(std::string_view path) override;
    std::expected<platform::Text, platform::DosError> currentDirectory(char drive) override;
    std::expected<std::vector<platform::DirectoryEntry>, platform::DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override;
    bool isSameFile(std::string_view a, std::string_view b) override;
    bool isDriveReady(char drive) override;
    std::expected<platform::HostPath, platform::DosError> hostPath(std::string_view path) override;

private:
    enum class Transfer { No, Yes };
    // Counts a call; true when this is the one to fail (a short transfer fails transfers only).
    bool due(std::string_view call, Transfer transfer);
    platform::DosError error() const;

    bool armed_ = false;
    int failing_ = 0;
    InjectedFault fault_ = InjectedFault::AccessDenied;
    int calls_ = 0;
    std::string injected_;
};

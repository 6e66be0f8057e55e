/*
 * Wraps one FileServices object and hands each call to it with the same arguments, returning its
 * result or error as it came. The wrapper holds one reference and no other state, so handles,
 * directories and drives are those of the inner object. A derived double sees the calls made
 * through the wrapper; calls the inner object makes on itself do not come back through it, so an
 * override of _hwrite does not see writes that an inner replaceContents makes by itself.
 */
#pragma once

#include "platform/FileServices.h"

// File services that pass every call on, unchanged, to the inner ones they wrap. A double derives
// from it and overrides only the calls it watches or breaks; the rest behave as the inner ones.
class ForwardingFileServices : public platform::FileServices {
public:
    // The inner services are borrowed, not owned, and must outlive this object.
    explicit ForwardingFileServices(platform::FileServices& inner) : inner_(inner) {}

    // The call is virtual on the inner object as well, so the inner services may themselves be a
    // forwarding double, and doubles can be stacked.
    std::expected<std::uint16_t, platform::DosError> attributes(std::string_view path) override {
        return inner_.attributes(path);
    }
    std::expected<platform::FileHandle, platform::DosError>
    openForReading(std::string_view path, platform::ShareMode share) override {
        return inner_.openForReading(path, share);
    }
    std::expected<platform::FileHandle, platform::DosError> create(std::string_view path) override {
        return inner_.create(path);
    }
    // The handle returned is the inner one's own, not translated, so it also works on the inner
    // object directly. An override that returns a handle of its own must therefore also override
    // the calls that take handles.
    std::expected<platform::FileHandle, platform::DosError>
    createReplacement(std::string_view path, std::int64_t length) override {
        return inner_.createReplacement(path, length);
    }
    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        return inner_._hread(handle, buffer, count);
    }
    // A double that fails a chosen write can count its calls here: FillingWhileWritten's copy
    // makes four, of 524288 bytes each, and turns to discardReplacement as soon as one fails.
    std::expected<std::int32_t, platform::DosError>
    _hwrite(platform::FileHandle handle, const void* buffer, std::int32_t count) override {
        return inner_._hwrite(handle, buffer, count);
    }
    std::expected<std::int64_t, platform::DosError> length(platform::FileHandle handle) override {
        return inner_.length(handle);
    }
    bool bytesUnchangedSinceOpened(platform::FileHandle handle) override {
        return inner_.bytesUnchangedSinceOpened(handle);
    }
    // A failure returned here reaches the caller as the outcome of the whole copy in
    // FillingWhileWritten, even when the writes before it succeeded.
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override {
        return inner_._lclose(handle);
    }
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override {
        return inner_.discardReplacement(handle);
    }
    bool formerContentOverwritten(platform::FileHandle handle) override {
        return inner_.formerContentOverwritten(handle);
    }
    std::expected<void, platform::DosError> rename(std::string_view from,
                                                   std::string_view to) override {
        return inner_.rename(from, to);
    }
    std::expected<void, platform::DosError> copyModificationTime(std::string_view from,
                                                                 std::string_view to) override {
        return inner_.copyModificationTime(from, to);
    }
    std::expected<void, platform::DosError> deleteFile(std::string_view path) override {
        return inner_.deleteFile(path);
    }
    std::expected<void, platform::DosError> removeFile(std::string_view path) override {
        return inner_.removeFile(path);
    }
    // The error type is SourceStays, not DosError, so a double that breaks this call has to build
    // that type.
    std::expected<void, platform::SourceStays>
    removeCopiedSource(std::string_view path, platform::FileHandle source) override {
        return inner_.removeCopiedSource(path, source);
    }
    // A save is one call here and does not pass through this object's createReplacement, _hwrite
    // or _lclose, so breaking those leaves it untouched. Its SaveFailure carries the DOS error in
    // its error member.
    std::expected<void, platform::SaveFailure> replaceContents(std::string_view path,
                                                               std::string_view bytes) override {
        return inner_.replaceContents(path, bytes);
    }
    std::expected<void, platform::DosError> setCurrentDirectory(std::string_view path) override {
        return inner_.setCurrentDirectory(path);
    }
    std::expected<platform::Text, platform::DosError> currentDirectory(char drive) override {
        return inner_.currentDirectory(drive);
    }
    char currentDrive() override { return inner_.currentDrive(); }
    // Ownership of the returned object goes to the caller; the wrapper keeps no copy to restore
    // from.
    std::unique_ptr<platform::CurrentPlaces> currentPlaces() override {
        return inner_.currentPlaces();
    }
    void returnTo(const platform::CurrentPlaces& places) override { inner_.returnTo(places); }
    std::expected<void, platform::DosError> followCurrentDirectory() override {
        return inner_.followCurrentDirectory();
    }
    std::expected<std::vector<platform::DirectoryEntry>, platform::DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override {
        return inner_.listDirectory(directory, pattern);
    }
    bool isSameFile(std::string_view a, std::string_view b) override {
        return inner_.isSameFile(a, b);
    }
    std::vector<platform::Drive> drives() override { return inner_.drives(); }
    bool isDriveReady(char drive) override { return inner_.isDriveReady(drive); }
    platform::Text expandPath(std::string_view path) override { return inner_.expandPath(path); }
    std::expected<platform::HostPath, platform::DosError> hostPath(std::string_view path) override {
        return inner_.hostPath(path);
    }

protected:
    // The services every call goes on to.
    platform::FileServices& inner() { return inner_; }

private:
    // Being a reference, it cannot be pointed at other services later, and it rules out assignment
    // between wrappers.
    platform::FileServices& inner_;
};

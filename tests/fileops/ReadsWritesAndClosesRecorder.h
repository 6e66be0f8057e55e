#pragma once

#include "support/ForwardingFileServices.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// File services that hand every call to the real ones and note what the copy did: how often it
// read and wrote, which handles it closed in which order, and which handles are still open. A
// test may have the nth read, the nth write or the close of the created file fail, as a broken
// disk would, to see what the routine makes of it.
class ReadsWritesAndClosesRecorder : public ForwardingFileServices {
public:
    explicit ReadsWritesAndClosesRecorder(platform::FileServices& inner)
        : ForwardingFileServices(inner) {}

    int reads = 0;
    int writes = 0;
    std::vector<std::string> closes; // "source" or "destination", in the order closed
    std::map<platform::FileHandle, std::string> open; // handles not closed yet, with their role

    std::optional<int> failRead;   // the 1-based read that fails
    std::optional<int> shortWrite; // the 1-based write that writes one byte less and says so
    bool failDestinationClose = false;

    std::expected<platform::FileHandle, platform::DosError>
    openForReading(std::string_view path, platform::ShareMode share) override {
        auto handle = inner().openForReading(path, share);
        if (handle)
            open[*handle] = "source";
        return handle;
    }
    std::expected<platform::FileHandle, platform::DosError> create(std::string_view path) override {
        auto handle = inner().create(path);
        if (handle)
            open[*handle] = "destination";
        return handle;
    }
    std::expected<platform::FileHandle, platform::DosError>
    createReplacement(std::string_view path, std::int64_t length) override {
        auto handle = inner().createReplacement(path, length);
        if (handle)
            open[*handle] = "destination";
        return handle;
    }
    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        ++reads;
        if (failRead && *failRead == reads)
            return std::unexpected(platform::DosError::AccessDenied);
        return inner()._hread(handle, buffer, count);
    }
    std::expected<std::int32_t, platform::DosError>
    _hwrite(platform::FileHandle handle, const void* buffer, std::int32_t count) override {
        ++writes;
        if (shortWrite && *shortWrite == writes)
            return inner()._hwrite(handle, buffer, count - 1);
        return inner()._hwrite(handle, buffer, count);
    }
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override {
        const auto role = open.find(handle);
        const std::string name = role == open.end() ? "unknown" : role->second;
        if (role != open.end())
            open.erase(role);
        closes.push_back(name);
        // As the platform's own failed close of a replacement: its bytes never take the place.
        if (failDestinationClose && name == "destination") {
            static_cast<void>(inner().discardReplacement(handle));
            return std::unexpected(platform::DosError::DiskFull);
        }
        return inner()._lclose(handle);
    }
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override {
        const auto role = open.find(handle);
        closes.push_back((role == open.end() ? "unknown" : role->second) + " discarded");
        if (role != open.end())
            open.erase(role);
        return inner().discardReplacement(handle);
    }
};

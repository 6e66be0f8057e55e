#pragma once

#include "support/ForwardingFileServices.h"

#include <optional>
#include <vector>

// Puts itself in place of the program's file services for its lifetime and passes every call
// on to the ones in place before, recording what the editor asks of them; can make a read or a
// length query fail, as a failing disk would after the open.
class OpensReadsAndSavesRecorder : public ForwardingFileServices {
public:
    OpensReadsAndSavesRecorder();

    std::vector<platform::ShareMode> opens;
    std::vector<std::int32_t> readRequests;
    std::vector<std::string> replacedContents;
    int closes = 0;
    std::optional<platform::DosError> failReadWith;
    std::optional<platform::DosError> failLengthWith;

    std::expected<platform::FileHandle, platform::DosError>
    openForReading(std::string_view path, platform::ShareMode share) override;
    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override;
    std::expected<std::int64_t, platform::DosError> length(platform::FileHandle handle) override;
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override;
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override;
    std::expected<void, platform::SaveFailure> replaceContents(std::string_view path,
                                                               std::string_view bytes) override;

private:
    platform::SeamGuard<platform::FileServices> installed_{platform::fileServicesSeam, *this};
};

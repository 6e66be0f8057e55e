#pragma once

#include "platform/FileServices.h"

#include <expected>

namespace platform {

// A handle from createReplacement. Its bytes take the file's place only through commit(); on
// every other path out, an exception included, the handle is discarded when the object is
// destroyed and the file stays as it was.
class ScopedReplacement {
public:
    ScopedReplacement(FileServices& services, FileHandle handle) noexcept
        : services_(&services), handle_(handle) {}
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;
    ~ScopedReplacement() {
        if (handle_ >= 0)
            static_cast<void>(services_->discardReplacement(handle_));
    }

    FileHandle handle() const noexcept { return handle_; }

    // Closes the handle so that its bytes replace the file; an error means the file stayed as
    // it was. Later calls do nothing.
    std::expected<void, DosError> commit() noexcept {
        if (handle_ < 0)
            return {};
        const FileHandle handle = handle_;
        handle_ = -1;
        return services_->_lclose(handle);
    }

private:
    FileServices* services_;
    FileHandle handle_;
};

} // namespace platform

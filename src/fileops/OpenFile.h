#pragma once

#include "platform/FileServices.h"

#include <expected>

namespace fileops {

// A handle that the file services gave, closed when the object is destroyed (the result of
// that close is of no interest: a path that cares closes with close() first).
class OpenFile {
public:
    OpenFile(platform::FileServices& services, platform::FileHandle handle) noexcept
        : services_(&services), handle_(handle) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { static_cast<void>(close()); }

    platform::FileHandle handle() const noexcept { return handle_; }

    // Closes now and says whether every byte written reached the file; later calls do nothing.
    std::expected<void, platform::DosError> close() noexcept {
        if (handle_ < 0)
            return {};
        const platform::FileHandle handle = handle_;
        handle_ = -1;
        return services_->_lclose(handle);
    }

private:
    platform::FileServices* services_;
    platform::FileHandle handle_;
};

} // namespace fileops

#pragma once

#include "platform/FileServices.h"

#include <expected>

namespace platform {

// A handle that the file services gave, closed when the object is destroyed, on every path. The
// result of that close is ignored; a caller that cares whether every byte reached the file closes
// with close() first.
class ScopedFileHandle {
public:
    ScopedFileHandle(FileServices& services, FileHandle handle) noexcept
        : services_(&services), handle_(handle) {}
    ScopedFileHandle(const ScopedFileHandle&) = delete;
    ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;
    ~ScopedFileHandle() { static_cast<void>(close()); }

    FileHandle handle() const noexcept { return handle_; }

    // Closes now and says whether every byte written reached the file; later calls do nothing.
    std::expected<void, DosError> close() noexcept {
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

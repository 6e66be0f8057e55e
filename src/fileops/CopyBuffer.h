#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fileops {

// The one heap block a copy moves its bytes through. Taking it is the only step that can fail,
// so it is a factory rather than a constructor; the block goes back to the heap when the buffer
// is destroyed, on every path.
class CopyBuffer {
public:
    // A block of the given size, or an empty buffer when the heap cannot give one.
    static CopyBuffer take(std::int32_t size) noexcept;

    explicit operator bool() const noexcept { return bytes_ != nullptr; }
    std::byte* data() noexcept { return bytes_.get(); }
    std::int32_t size() const noexcept { return size_; }

private:
    CopyBuffer(std::unique_ptr<std::byte[]> bytes, std::int32_t size) noexcept
        : bytes_(std::move(bytes)), size_(size) {}

    std::unique_ptr<std::byte[]> bytes_;
    std::int32_t size_;
};

} // namespace fileops

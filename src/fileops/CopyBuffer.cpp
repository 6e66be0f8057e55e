/*
 * Takes a copy's block from the heap and reports failure as an empty buffer.
 */
#include "fileops/CopyBuffer.h"

#include <new>

namespace fileops {

CopyBuffer CopyBuffer::take(std::int32_t size) noexcept {
    std::unique_ptr<std::byte[]> bytes(new (std::nothrow)
                                           std::byte[static_cast<std::size_t>(size)]);
    // Worked out before the move below, which leaves bytes null.
    const std::int32_t taken = bytes ? size : 0;
    return CopyBuffer(std::move(bytes), taken);
}

} // namespace fileops

#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace platform {

// The bytes one open handle holds between the caller and the host: a block of fixed capacity,
// taken from the heap on first use and given back when the buffer goes. The bytes waiting are
// those from start to end.
class HandleBuffer {
public:
    explicit HandleBuffer(std::size_t capacity) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    std::size_t waiting() const { return end_ - start_; }
    bool empty() const { return start_ == end_; }
    bool full() const { return end_ == capacity_; }

    // The whole block for the host to fill, the block taken if need be; nothing is waiting
    // until filled() says how much arrived.
    char* block() {
        if (!block_)
            block_ = std::make_unique_for_overwrite<char[]>(capacity_);
        start_ = end_ = 0;
        return block_.get();
    }
    void filled(std::size_t count) { end_ = count; }

    // Moves up to count waiting bytes out, oldest first; gives how many moved.
    std::size_t take(char* to, std::size_t count) {
        const std::size_t moved = count < waiting() ? count : waiting();
        if (moved == 0)
            return 0;
        std::memcpy(to, block_.get() + start_, moved);
        start_ += moved;
        return moved;
    }

    // Adds up to count bytes after those waiting; gives how many fitted.
    std::size_t put(const char* from, std::size_t count) {
        if (!block_)
            block_ = std::make_unique_for_overwrite<char[]>(capacity_);
        const std::size_t room = capacity_ - end_;
        const std::size_t moved = count < room ? count : room;
        std::memcpy(block_.get() + end_, from, moved);
        end_ += moved;
        return moved;
    }

    const char* waitingBytes() const { return block_.get() + start_; }
    void clear() { start_ = end_ = 0; }

private:
    std::size_t capacity_;
    std::unique_ptr<char[]> block_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

} // namespace platform

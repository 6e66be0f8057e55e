#include "platform/private/BufferedHandle.h"

#include "platform/Try.h"
#include "platform/private/PosixError.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::expected<void, DosError> writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return PosixError::lastFailure();
        }
        if (written == 0)
            return std::unexpected(DosError::DiskFull);
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

// True when count more bytes at the descriptor's offset stay within the process's file size
// limit; past it only a direct write gets the host's refusal to the caller in time.
bool belowSizeLimit(int fd, std::size_t count) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY)
        return true;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset >= 0 && static_cast<rlim_t>(offset) + count <= limit.rlim_cur;
}

} // namespace

std::expected<std::int32_t, DosError> BufferedHandle::read(char* bytes, std::size_t wanted) {
    HandleBuffer& ahead = buffer_;
    std::size_t total = ahead.take(bytes, wanted);
    while (total < wanted) {
        // A large request gains nothing from the detour through the buffer.
        const bool direct = wanted - total >= ahead.capacity();
        char* into = direct ? bytes + total : ahead.block();
        const std::size_t asked = direct ? wanted - total : ahead.capacity();
        ssize_t got = ::read(fd_.get(), into, asked);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return PosixError::lastFailure();
        }
        if (got == 0)
            break;
        if (direct) {
            total += static_cast<std::size_t>(got);
        } else {
            ahead.filled(static_cast<std::size_t>(got));
            total += ahead.take(bytes + total, wanted - total);
        }
    }
    return static_cast<std::int32_t>(total);
}

std::expected<void, DosError> BufferedHandle::write(const char* from, std::size_t remaining) {
    if (failedWrite_)
        return std::unexpected(*failedWrite_);
    HandleBuffer& behind = buffer_;
    while (remaining > 0) {
        if (behind.empty() &&
            (remaining >= behind.capacity() || !belowSizeLimit(fd_.get(), behind.capacity()))) {
            if (auto written = writeAll(fd_.get(), from, remaining); !written) {
                if (!failedDirectWrite_)
                    failedDirectWrite_ = written.error();
                return std::unexpected(written.error());
            }
            break;
        }
        const std::size_t moved = behind.put(from, remaining);
        from += moved;
        remaining -= moved;
        if (behind.full())
            VEKO74_TRY(writeOut());
    }
    return {};
}

std::expected<void, DosError> BufferedHandle::writeOut() {
    if (failedWrite_)
        return std::unexpected(*failedWrite_);
    HandleBuffer& behind = buffer_;
    if (behind.empty())
        return {};
    auto written = writeAll(fd_.get(), behind.waitingBytes(), behind.waiting());
    behind.clear();
    if (!written)
        failedWrite_ = written.error();
    return written;
}

} // namespace platform

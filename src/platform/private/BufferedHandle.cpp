/*
 * Puts one buffer between a caller and a host descriptor. Reads drain what is in hand, then refill
 * it; writes gather there until writeOut() passes them on. Nothing here writes waiting bytes out
 * when the object goes, so writeOut() has to come before the descriptor is closed.
 */
#include "platform/private/BufferedHandle.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/PosixError.h"

namespace platform {

namespace {

// True when count more bytes at the descriptor's offset stay within the process's file size
// limit; past it only a direct write gets the host's refusal to the caller in time.
bool belowSizeLimit(int fd, std::size_t count) {
    const auto limit = HostCalls::getrlimit(RLIMIT_FSIZE);
    if (!limit)
        return false;
    if (limit->rlim_cur == RLIM_INFINITY)
        return true;
    const auto offset = HostCalls::lseek(fd, 0, SEEK_CUR);
    // With a limit of 1048576 and a count of 524288, offset 524288 still passes and 524289 does
    // not; an unknown offset counts as too close.
    return offset && static_cast<rlim_t>(*offset) + count <= limit->rlim_cur;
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
        const std::size_t got =
            VEKO74_TRY(PosixError::translated(HostCalls::read(fd_.get(), into, asked)));
        // Only zero bytes mean the end; a short read just goes round again.
        if (got == 0)
            break;
        if (direct) {
            total += got;
        } else {
            ahead.filled(got);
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
        // A direct write needs an empty buffer, or its bytes would overtake those waiting. With
        // 100 KiB of 512 waiting, a 700 KiB write puts in 412, writes out, then gathers the other
        // 288 if the size limit allows.
        if (behind.empty() &&
            (remaining >= behind.capacity() || !belowSizeLimit(fd_.get(), behind.capacity()))) {
            if (auto written =
                    PosixError::translated(HostCalls::writeFully(fd_.get(), from, remaining));
                !written) {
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
    auto written = PosixError::translated(
        HostCalls::writeFully(fd_.get(), behind.waitingBytes(), behind.waiting()));
    // Cleared even after a failure: part may already be in the file, and another try would write
    // it twice.
    behind.clear();
    if (!written)
        failedWrite_ = written.error();
    return written;
}

} // namespace platform

#pragma once

#include "platform/DosError.h"
#include "platform/private/HandleBuffer.h"
#include "platform/private/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>

namespace platform {

// A host descriptor with the buffer of one open handle between the caller and it. Reads are
// served from the buffer, filled by one host read at a time; writes gather in it until it is full
// or writeOut() is called. A request of at least BufferSize bytes goes to the host directly, and
// so do writes that could reach the host's file size limit, so that the write concerned reports
// it. The descriptor is closed with the object unless released.
class BufferedHandle {
public:
    static constexpr std::size_t BufferSize = std::size_t{512} << 10;

    explicit BufferedHandle(UniqueFd fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    // Gives the descriptor up to the caller, who closes it; the buffer stays with the object.
    int release() { return fd_.release(); }

    // Reads up to count bytes; fewer only at the end of the file. A host failure is reported
    // even when part of the request is in hand, since a short count would read as the end.
    std::expected<std::int32_t, DosError> read(char* bytes, std::size_t count);

    // Takes count bytes for the file. A failed write-out sticks: this and every later write and
    // writeOut() report it, since some bytes may never reach the file.
    std::expected<void, DosError> write(const char* bytes, std::size_t count);

    // Hands the bytes waiting to the host.
    std::expected<void, DosError> writeOut();

    // The first direct write that failed, if any: part of its bytes may be in the file. It does
    // not stop later writes; a replacement reports it at its commit, as its first failure.
    const std::optional<DosError>& failedDirectWrite() const { return failedDirectWrite_; }

private:
    UniqueFd fd_;
    HandleBuffer buffer_{BufferSize};
    std::optional<DosError> failedWrite_;
    std::optional<DosError> failedDirectWrite_;
};

} // namespace platform

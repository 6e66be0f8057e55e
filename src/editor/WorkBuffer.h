#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace editor {

// The one buffer a read works in: 2 × size + 1 bytes, taken once and released with the object.
// The file's bytes are read into its upper part (from offset size) and converted downward in
// place, so no second buffer is needed: each byte read yields at most two bytes written, and
// writing starts size bytes behind reading.
class WorkBuffer {
public:
    // Takes the buffer for a file of fileSize bytes.
    explicit WorkBuffer(std::size_t fileSize);

    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

    // Where the file's bytes go: room for fileSize bytes.
    char* readArea() { return bytes_.get() + fileSize_; }
    std::size_t readAreaSize() const { return fileSize_; }
    std::size_t capacity() const { return 2 * fileSize_ + 1; }

    // Converts the bytesRead bytes of the read area (bytesRead <= fileSize) to the memo's text at
    // the start of the buffer and ends it with a zero byte:
    //   0x00        ends the text, whatever follows;
    //   LF          becomes CR LF;
    //   CR          becomes CR LF, and a directly following LF is taken with it;
    //   0xEC LF     both are dropped (0xEC before any other byte stays);
    //   other bytes stay as they are.
    // The view stays valid while the buffer lives.
    std::string_view convert(std::size_t bytesRead);

private:
    std::size_t fileSize_;
    std::unique_ptr<char[]> bytes_;
};

} // namespace editor

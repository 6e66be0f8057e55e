/*
 * Rewrites the line ends of a file's bytes in place, from the upper part of one block down to its
 * start.
 */
#include "editor/WorkBuffer.h"

namespace editor {

namespace {
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char SoftBreakMark = static_cast<char>(0xEC);
} // namespace

// Size 3 takes 7 bytes: three LFs grow to six bytes, plus the closing zero.
WorkBuffer::WorkBuffer(std::size_t fileSize)
    : fileSize_(fileSize), bytes_(std::make_unique_for_overwrite<char[]>(2 * fileSize + 1)) {}

std::string_view WorkBuffer::convert(std::size_t bytesRead) {
    char* const start = bytes_.get();
    const char* in = readArea();
    // The zero byte after the bytes read ends the loop and makes every look-ahead safe.
    readArea()[bytesRead] = '\0';
    // After k bytes, out is at most 2k and in is at fileSize + k, so no unread byte is
    // overwritten.
    char* out = start;
    for (;;) {
        const char byte = *in++;
        if (byte == '\0')
            break;
        if (byte == LineFeed) {
            *out++ = CarriageReturn;
            *out++ = LineFeed;
        } else if (byte == CarriageReturn) {
            if (*in == LineFeed)
                ++in;
            *out++ = CarriageReturn;
            *out++ = LineFeed;
        } else if (byte == SoftBreakMark && *in == LineFeed) {
            // Nothing is written here: "A", 0xEC, LF, "B" comes out as "AB".
            ++in;
        } else {
            *out++ = byte;
        }
    }
    *out = '\0';
    return {start, static_cast<std::size_t>(out - start)};
}

} // namespace editor

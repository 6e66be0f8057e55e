// The editor's read conversion in its one work buffer, on any file content and any short read:
// the text is what the conversion rules make of the bytes, never longer than twice the bytes
// read, holds no zero byte, has only CR LF line breaks, and nothing is touched outside the
// buffer.

#include "FuzzCheck.h"
#include "ReadConversionModel.h"

#include "editor/WorkBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // Byte 0: how many bytes the file lost between taking its length and the read (0 to 3).
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t shortBy = std::min<std::size_t>(data[0] % 4, file.size());
    const std::string_view read = file.substr(0, file.size() - shortBy);

    editor::WorkBuffer buffer(file.size());
    require(buffer.capacity() == 2 * file.size() + 1, "the buffer holds 2 x size + 1 bytes");
    std::memcpy(buffer.readArea(), read.data(), read.size());
    const std::string_view text = buffer.convert(read.size());

    require(text == fuzz::convertedByModel(read), "the text is what the rules make of the bytes");
    require(text.size() <= 2 * read.size(), "never longer than twice the bytes read");
    require(text.find('\0') == std::string_view::npos, "no zero byte in the text");
    require(text.data()[text.size()] == '\0', "the text ends with a zero byte");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            require(i + 1 < text.size() && text[i + 1] == '\n', "every CR is followed by LF");
        if (text[i] == '\n')
            require(i > 0 && text[i - 1] == '\r', "every LF follows a CR");
    }
    return 0;
}

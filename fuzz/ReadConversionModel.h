#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// What the editor's read makes of a file's bytes, one byte at a time as a reader of the file would
// apply the rules: a zero byte ends the text, LF, CR and CR LF each become CR LF, and 0xEC before
// LF goes with it. The fuzz targets hold the real conversion to it.
inline std::string convertedByModel(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (byte == '\0')
            break;
        if (byte == '\n') {
            text += "\r\n";
        } else if (byte == '\r') {
            text += "\r\n";
            if (next == '\n')
                ++i;
        } else if (byte == '\xEC' && next == '\n') {
            ++i;
        } else {
            text += byte;
        }
    }
    return text;
}

} // namespace fuzz

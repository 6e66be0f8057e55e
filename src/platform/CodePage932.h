#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Code page 932 (Shift-JIS as Windows has it): the lossless codec between the program's byte
// strings and Unicode, and the byte-string rules that respect double-byte characters.
//
// Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC; a lead byte and the byte after it are one
// character. Every search, split and cut below works on whole characters, so a second byte is
// never taken for "\", ":", "|" or ".", and a cut text never ends in half a character.
class CodePage932 {
public:
    static bool isLeadByte(unsigned char byte) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }

    // Length in bytes, 1 or 2, of the character that starts at offset (offset < text.size());
    // a lead byte that ends the text stands alone.
    static std::size_t characterLength(std::string_view text, std::size_t offset);

    // Decodes for drawing. Lossless: encode(decode(b)) == b for every b without a zero byte.
    // Each character of the codec is one unit for a text widget: a character held as itself is
    // that character; a sequence whose character encodes to other bytes (the NEC-selected IBM
    // extensions and the like) is that character followed by the selector U+FE00 or U+FE01 that
    // names this form of it; bytes that are no character (a lone byte, a lead byte with a byte
    // that forms nothing with it) are one code point each, U+F0000 + the byte or + lead << 8 |
    // second. A lead byte before CR, LF or NUL stands alone: a line break stays a line break.
    static std::u16string decode(std::string_view bytes);

    // Encodes back. The forms decode gives come back as their bytes, except that a lone lead
    // byte followed by more than CR, LF or the end is written "?", since its byte would join what
    // follows into a character the text did not show. A character code page 932 cannot hold
    // (unpaired surrogates, selectors that name no form included) becomes "?".
    static std::string encode(std::u16string_view text);

    // Replaces every character code page 932 cannot hold by "?", and one it stores as another
    // character (U+301C as U+FF5E) by that one, so that what a control shows is what it holds:
    // decode(encode(x)) == x for the result x.
    static std::u16string representable(std::u16string_view text);

    // UTF-8 for the host: decode, then UTF-8.
    static std::string toUtf8(std::string_view bytes);

    // A host name (UTF-8) in code page 932 when every character converts exactly, that is
    // toUtf8 of the result gives the name back, else nothing. Private-use characters, characters
    // stored as another one (U+301C, U+00A5) and invalid UTF-8 give nothing.
    static std::optional<std::string> fromUtf8(std::string_view utf8);

    // Offset of the first whole character equal to the single-byte character c at or after
    // from, or npos.
    static std::size_t findFirst(std::string_view text, char c, std::size_t from = 0);

    // Offset of the last whole single-byte character that is one of anyOf, or npos.
    static std::size_t findLast(std::string_view text, std::string_view anyOf);

    // Splits at every whole separator character; n separators give n + 1 pieces.
    static std::vector<std::string_view> split(std::string_view text, char separator);

    // The longest prefix of at most maxBytes bytes that does not end in half a character.
    static std::string_view cut(std::string_view text, std::size_t maxBytes);

    // True when the text's last whole character is c (a second byte equal to c does not count).
    static bool endsWith(std::string_view text, char c);

    // One byte with an ASCII letter in upper or lower case and any other byte as it is: the fold
    // of the ASCII letters, for a byte known to be a whole character (a drive letter, a byte of
    // UTF-8 below 0x80).
    static constexpr char upperAscii(char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    static constexpr char lowerAscii(char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // Upper and lower case of the ASCII letters of single-byte characters only.
    static std::string toUpper(std::string_view text);
    static std::string toLower(std::string_view text);

    // The comparison the lists use: ASCII letters of single-byte characters folded, the rest
    // compared byte for byte (as unsigned). Negative, zero or positive.
    static int compareIgnoringCase(std::string_view a, std::string_view b);
    static bool equalsIgnoringCase(std::string_view a, std::string_view b) {
        return compareIgnoringCase(a, b) == 0;
    }
};

} // namespace platform

// The code page 932 codec and its byte-string rules on any bytes: decoding and encoding round
// trip, encoding never gives bytes the decoder refuses, the host conversion agrees with the
// codec, and splits and cuts keep whole characters.

#include "FuzzCheck.h"

#include "platform/CodePage932.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::require;
using platform::CodePage932;

namespace {

// Bytes that are no character decode to code points beyond the basic plane (surrogate pairs).
bool isNoCharacterUnit(char16_t c) {
    // Testing for either half of a pair is enough, so a stray half counts as well, which the raw
    // units given to checkEncoding can contain.
    return c >= 0xD800 && c <= 0xDFFF;
}

// These are the Unicode variation selectors, which have no width of their own and modify the
// character before them.
bool isSelector(char16_t c) {
    return c >= 0xFE00 && c <= 0xFE0F;
}

// What a host name never holds: the user-defined area (private-use characters), bytes that are
// no character, and the selectors of other byte forms.
bool neverInAHostName(char16_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || isNoCharacterUnit(c) || isSelector(c);
}

// The codec's characters in a decoded text: a surrogate pair is one, a selector belongs to the
// character before it.
std::size_t characterCount(std::u16string_view text) {
    std::size_t count = 0;
    // Low surrogates and selectors are skipped, so a pair counts once through its high half:
    // 0xDB80 0xDC81 gives 1, and a character followed by 0xFE00 also gives 1.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF) && !isSelector(text[i]))
            ++count;
    return count;
}

// A lone lead byte stands only where nothing could join it: at the end or before a line break.
bool loneLeadBytesStandApart(std::u16string_view text) {
    // The bound i + 1 keeps the read of the second unit inside the text. The pair 0xDB80 0xDC81 is
    // U+F0081, so taking 0xDC00 from its low half gives back the byte 0x81.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == 0xDB80 && text[i + 1] >= 0xDC81 && text[i + 1] <= 0xDCFC &&
            CodePage932::isLeadByte(static_cast<unsigned char>(text[i + 1] - 0xDC00))) {
            // The end of the text is represented by a zero unit, so a real zero character after
            // the lead byte is accepted too.
            const char16_t next = i + 2 < text.size() ? text[i + 2] : u'\0';
            if (next != u'\0' && next != u'\r' && next != u'\n')
                return false;
        }
    return true;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t c;
        char32_t minimum;
        if (first < 0x80) {
            ++i;
            continue;
        } else if (first >= 0xC2 && first <= 0xDF) {
            // 0xC0 and 0xC1 are left out of this range because they could only start overlong
            // forms of ASCII.
            length = 2, c = first & 0x1F, minimum = 0x80;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3, c = first & 0x0F, minimum = 0x800;
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4, c = first & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // This has to come before the loop below, which reads up to length - 1 bytes further on.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            c = c << 6 | (next & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 has the right shape but gives 0,
        // below the minimum 0x800, and F4 90 80 80 gives 0x110000.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void checkDecoding(std::string_view bytes) {
    const std::u16string text = CodePage932::decode(bytes);
    require(CodePage932::encode(text) == bytes, "encode(decode(b)) == b");
    require(CodePage932::decode(CodePage932::encode(text)) == text, "a decoded text round trips");
    const std::size_t characters = characterCount(text);
    // Three bytes, for example, must decode to two or three characters.
    require(characters <= bytes.size() && 2 * characters >= bytes.size(),
            "one or two bytes per decoded character");
    require(loneLeadBytesStandApart(text), "a lone lead byte is never followed by more text");
    require(CodePage932::representable(text) == text, "a decoded text is representable as it is");

    const std::string utf8 = CodePage932::toUtf8(bytes);
    require(isWellFormedUtf8(utf8), "toUtf8 gives well-formed UTF-8");
    const auto back = CodePage932::fromUtf8(utf8);
    // An empty result passes here because some texts have no way back from UTF-8; the next check
    // demands a result for the rest.
    require(!back || *back == bytes, "fromUtf8(toUtf8(b)) gives b or nothing");
    if (std::ranges::none_of(text, neverInAHostName))
        require(back.has_value(), "a text without private-use characters comes back from the host");
}

// The units may be anything, unpaired surrogates included, so encoding may lose something. The
// later properties therefore compare with the decoded result, not with the text passed in.
void checkEncoding(std::u16string_view text) {
    const std::string bytes = CodePage932::encode(text);
    const std::u16string decoded = CodePage932::decode(bytes);
    if (std::ranges::none_of(text, isNoCharacterUnit))
        require(std::ranges::none_of(decoded, isNoCharacterUnit),
                "encode gives only bytes the decoder reads as characters");
    require(loneLeadBytesStandApart(decoded), "no edit joins a lone lead byte to what follows");
    require(CodePage932::representable(text) == decoded, "representable is what is stored");
    require(CodePage932::encode(decoded) == bytes, "a stored text encodes to the same bytes");
    require(CodePage932::representable(decoded) == decoded, "representable is idempotent");
}

// A refusal is a valid outcome for arbitrary bytes; the property binds just the names that
// fromUtf8 accepts.
void checkHostName(std::string_view utf8) {
    if (const auto bytes = CodePage932::fromUtf8(utf8))
        require(CodePage932::toUtf8(*bytes) == utf8, "a host name converts back exactly");
}

void checkCutAndSplit(std::string_view bytes, std::size_t limit) {
    const std::string_view cut = CodePage932::cut(bytes, limit);
    require(bytes.starts_with(cut) && cut.size() <= limit, "a cut is a prefix within the limit");
    require(fuzz::isCharacterBoundary(bytes, cut.size()), "a cut ends on a whole character");
    // The size test also keeps characterLength from reading past the end. With bytes 82 A0 82 A2
    // and limit 3 the cut is 2 long, and 2 + 2 > 3 shows the next character did not fit.
    if (cut.size() < bytes.size())
        require(cut.size() + fuzz::characterLength(bytes, cut.size()) > limit,
                "a cut keeps every character that fits");

    // A backslash or "|" can also be the second byte of a character, as in 95 5C, where a split
    // must not happen.
    for (const char separator : {'\\', ':', '.', '|'}) {
        std::string joined;
        bool first = true;
        for (std::string_view piece : CodePage932::split(bytes, separator)) {
            require(CodePage932::findFirst(piece, separator) == std::string_view::npos,
                    "a piece holds no whole separator");
            // Putting the separator before each piece but the first makes empty pieces count, so a
            // leading, trailing or doubled separator must survive the round trip.
            if (!first)
                joined += separator;
            joined += piece;
            first = false;
        }
        require(joined == bytes, "the pieces of a split join to the text");
    }

    const std::string upper = CodePage932::toUpper(bytes);
    const std::string lower = CodePage932::toLower(bytes);
    require(upper.size() == bytes.size() && lower.size() == bytes.size(),
            "case changes keep the length");
    require(CodePage932::equalsIgnoringCase(upper, lower), "upper and lower case compare equal");
    require(CodePage932::toUpper(lower) == upper, "case changes agree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkDecoding(bytes);
    checkHostName(bytes);
    // The limit lies between 0 and size, and an empty input must not read data[0]. With size 4 and
    // a first byte of 0x83 it is 131 % 5 = 1, which falls inside a two-byte character.
    checkCutAndSplit(bytes, size == 0 ? 0 : data[0] % (size + 1));

    // Pairs of bytes become units with the low byte first, so 42 30 gives 0x3042; an odd last byte
    // is dropped.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    checkEncoding(units);

    // With an odd size the second half is one byte longer, so texts of unequal length are compared
    // too.
    const std::size_t half = size / 2;
    const int ab = CodePage932::compareIgnoringCase(bytes.substr(0, half), bytes.substr(half));
    const int ba = CodePage932::compareIgnoringCase(bytes.substr(half), bytes.substr(0, half));
    // Just the signs are compared, since the two results need not have the same magnitude.
    require((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), "the comparison is antisymmetric");
    return 0;
}

#include "platform/CodePage932.h"

#include "platform/private/CodePage932Table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr char16_t PrivateUseBase = 0xF700;
constexpr char16_t Replacement = u'?';

// Bytes that are no character: U+F0000 + the byte, or + lead << 8 | second for a pair.
constexpr char32_t NoCharacterBase = 0xF0000;
// The selector that follows a character read from one of its other byte forms: U+FE00 for the
// first of them in byte order, U+FE01 for the second.
constexpr char16_t FirstSelector = 0xFE00;
constexpr char16_t LastSelector = 0xFE0D;

bool isBytePrivateUse(char32_t c) {
    return c >= PrivateUseBase && c <= PrivateUseBase + 0xFF;
}

bool isSelector(char16_t c) {
    return c >= FirstSelector && c <= LastSelector;
}

// A byte after a lead byte that never joins it: a line break is never half of a character.
bool breaksPair(unsigned char byte) {
    return byte == 0 || byte == '\n' || byte == '\r';
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool isPrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFF);
}

std::size_t leadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 0x1Fu;
}

// The character a lead byte and second byte form, 0 when they form none, or KeptAsBytes.
char16_t pairCharacter(unsigned char lead, unsigned char second) {
    if (second < cp932::FirstTrailByte || second >= cp932::FirstTrailByte + cp932::TrailByteCount)
        return 0;
    return cp932::doubleByteCharacters[leadIndex(lead) * cp932::TrailByteCount +
                                       (second - cp932::FirstTrailByte)];
}

// For every character that decodes from some bytes, those bytes (one byte, or lead << 8 |
// second); 0 for none. U+0000 is the one character whose bytes are 0 and is handled apart. Also
// the other byte forms of the characters that have some, each with the number of its selector.
class EncodingIndex {
public:
    struct OtherForm {
        char16_t character;
        char16_t selector;
        std::uint16_t bytes;
        auto operator<=>(const OtherForm&) const = default;
    };

    EncodingIndex() {
        for (unsigned byte = 1; byte < 256; ++byte) {
            const char16_t c = cp932::singleByteCharacters[byte];
            if (!isBytePrivateUse(c))
                bytesOf_[c] = static_cast<std::uint16_t>(byte);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!CodePage932::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned second = cp932::FirstTrailByte;
                 second < cp932::FirstTrailByte + cp932::TrailByteCount; ++second)
                if (const char16_t c = pairCharacter(static_cast<unsigned char>(lead),
                                                     static_cast<unsigned char>(second));
                    c != 0 && c != cp932::KeptAsBytes)
                    bytesOf_[c] = static_cast<std::uint16_t>(lead << 8 | second);
        }
        // The table is in byte order, so the forms of one character are numbered in byte order.
        for (const auto& kept : cp932::keptSequences) {
            char16_t selector = FirstSelector;
            for (const auto& form : otherForms_)
                if (form.character == kept.character)
                    ++selector;
            otherForms_.push_back({kept.character, selector, kept.bytes});
        }
        std::ranges::sort(otherForms_);
        byBytes_ = otherForms_;
        std::ranges::sort(byBytes_, {}, &OtherForm::bytes);
    }

    // The bytes of a character that code page 932 holds as itself.
    std::uint16_t exact(char16_t c) const { return bytesOf_[c]; }

    // The bytes of the other form of c that the selector names, or 0.
    std::uint16_t otherForm(char16_t c, char16_t selector) const {
        const auto it = std::ranges::lower_bound(
            otherForms_, std::pair(c, selector), {},
            [](const OtherForm& form) { return std::pair(form.character, form.selector); });
        if (it == otherForms_.end() || it->character != c || it->selector != selector)
            return 0;
        return it->bytes;
    }

    // The character and selector that a kept sequence shows as.
    const OtherForm& formOf(std::uint16_t bytes) const {
        return *std::ranges::lower_bound(byBytes_, bytes, {}, &OtherForm::bytes);
    }

private:
    std::array<std::uint16_t, 0x10000> bytesOf_{};
    std::vector<OtherForm> otherForms_;
    std::vector<OtherForm> byBytes_;
};

const EncodingIndex& encodingIndex() {
    static const EncodingIndex index;
    return index;
}

void appendBytes(std::string& out, std::uint16_t bytes) {
    if (bytes > 0xFF)
        out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
}

// The bytes glibc gives for a character: its own, or those of the character it is stored as.
// Nothing (0) when code page 932 cannot hold it.
std::uint16_t bytesFor(char16_t c) {
    if (const auto bytes = encodingIndex().exact(c))
        return bytes;
    for (const auto& extra : cp932::extraEncodings)
        if (extra.character == c)
            return extra.bytes;
    return 0;
}

template <typename Change>
std::string changeSingleByteLetters(std::string_view text, Change change) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t length = CodePage932::characterLength(text, i);
        if (length == 1)
            out[i] = change(out[i]);
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of well-formed UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF), or nothing.
std::optional<char32_t> nextUtf8(std::string_view utf8, std::size_t& offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char first = byte(offset);
    std::size_t length;
    char32_t c;
    char32_t minimum;
    if (first < 0x80) {
        ++offset;
        return first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2, c = first & 0x1F, minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, c = first & 0x0F, minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, c = first & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (offset + length > utf8.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(offset + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (byte(offset + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || isSurrogate(c))
        return std::nullopt;
    offset += length;
    return c;
}

void appendCodePoint(std::u16string& text, char32_t c) {
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
        return;
    }
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// The bytes a code point of the no-character plane stands for (one byte, or lead << 8 | second),
// or 0 when it stands for nothing the decoder gives.
std::uint16_t noCharacterBytes(char32_t c) {
    if (c < NoCharacterBase + 0x80 || c > NoCharacterBase + 0xFCFF)
        return 0;
    const auto bytes = static_cast<std::uint16_t>(c - NoCharacterBase);
    if (bytes <= 0xFF)
        return bytes;
    const auto lead = static_cast<unsigned char>(bytes >> 8);
    const auto second = static_cast<unsigned char>(bytes & 0xFF);
    return CodePage932::isLeadByte(lead) && !breaksPair(second) ? bytes : 0;
}

} // namespace

// A lead byte takes the byte after it along.
std::size_t CodePage932::characterLength(std::string_view text, std::size_t offset) {
    return isLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size() ? 2 : 1;
}

std::u16string CodePage932::decode(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(byte) && i + 1 < bytes.size() &&
            !breaksPair(static_cast<unsigned char>(bytes[i + 1]))) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            const auto pair = static_cast<std::uint16_t>(byte << 8 | second);
            const char16_t c = pairCharacter(byte, second);
            if (c == cp932::KeptAsBytes) {
                // A character that would come back as other bytes: shown as itself, with the
                // selector that names this form of it.
                const auto& form = encodingIndex().formOf(pair);
                text += form.character;
                text += form.selector;
            } else if (c != 0) {
                text += c;
            } else {
                // A lead byte and any byte after it are one character, also when they form none.
                appendCodePoint(text, NoCharacterBase + pair);
            }
            i += 2;
            continue;
        }
        const char16_t c = cp932::singleByteCharacters[byte];
        if (isBytePrivateUse(c))
            appendCodePoint(text, NoCharacterBase + byte);
        else
            text += c;
        ++i;
    }
    return text;
}

std::string CodePage932::encode(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        if (c == 0) {
            bytes += '\0';
        } else if (isSurrogate(c)) {
            // A whole pair is one character beyond the basic plane.
            if (c > 0xDBFF || next < 0xDC00 || next > 0xDFFF) {
                bytes += static_cast<char>(Replacement);
                continue;
            }
            ++i;
            const char32_t full = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            const std::uint16_t kept = noCharacterBytes(full);
            const char16_t after = i + 1 < text.size() ? text[i + 1] : u'\0';
            if (kept == 0) {
                bytes += static_cast<char>(Replacement);
            } else if (kept <= 0xFF && isLeadByte(static_cast<unsigned char>(kept)) &&
                       !breaksPair(static_cast<unsigned char>(after))) {
                // A lone lead byte would join what follows into a character nobody saw.
                bytes += static_cast<char>(Replacement);
            } else {
                appendBytes(bytes, kept);
            }
        } else if (const auto other = isSelector(next) ? encodingIndex().otherForm(c, next) : 0) {
            appendBytes(bytes, other);
            ++i;
        } else if (const auto encoded = bytesFor(c)) {
            appendBytes(bytes, encoded);
        } else {
            bytes += static_cast<char>(Replacement);
        }
    }
    return bytes;
}

std::u16string CodePage932::representable(std::u16string_view text) {
    // Exactly what the text is stored as, read back: unknown characters become "?", and a
    // character stored as another (U+301C as U+FF5E) shows as that one.
    return decode(encode(text));
}

std::string CodePage932::toUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 3);
    const std::u16string text = decode(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        appendUtf8(utf8, c);
    }
    return utf8;
}

std::optional<std::string> CodePage932::fromUtf8(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const auto c = nextUtf8(utf8, offset);
        if (!c || *c > 0xFFFF || isPrivateUse(*c))
            return std::nullopt;
        // Only a character held as itself: one stored as another would name another file.
        const auto c16 = static_cast<char16_t>(*c);
        const auto encoded = encodingIndex().exact(c16);
        if (encoded == 0 && c16 != 0)
            return std::nullopt;
        appendBytes(bytes, encoded);
    }
    return bytes;
}

std::size_t CodePage932::findFirst(std::string_view text, char c, std::size_t from) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (i >= from && length == 1 && text[i] == c)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

std::size_t CodePage932::findLast(std::string_view text, std::string_view anyOf) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (length == 1 && anyOf.find(text[i]) != std::string_view::npos)
            found = i;
        i += length;
    }
    return found;
}

std::vector<std::string_view> CodePage932::split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = findFirst(text, separator, start)) != std::string_view::npos;) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string_view CodePage932::cut(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = characterLength(text, end);
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

bool CodePage932::endsWith(std::string_view text, char c) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        last = i;
    return last != std::string_view::npos && last + 1 == text.size() && text[last] == c;
}

std::string CodePage932::toUpper(std::string_view text) {
    return changeSingleByteLetters(text, CodePage932::upperAscii);
}

std::string CodePage932::toLower(std::string_view text) {
    return changeSingleByteLetters(text, CodePage932::lowerAscii);
}

int CodePage932::compareIgnoringCase(std::string_view a, std::string_view b) {
    // Each side keeps its own character boundaries: a byte is folded only when it is a
    // single-byte character of its own text.
    std::size_t secondOfA = std::string_view::npos;
    std::size_t secondOfB = std::string_view::npos;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto fold = [i](std::string_view text, std::size_t& second) {
            const char byte = text[i];
            if (i == second)
                return static_cast<unsigned char>(byte);
            if (characterLength(text, i) == 2) {
                second = i + 1;
                return static_cast<unsigned char>(byte);
            }
            return static_cast<unsigned char>(CodePage932::lowerAscii(byte));
        };
        const unsigned char x = fold(a, secondOfA);
        const unsigned char y = fold(b, secondOfB);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform

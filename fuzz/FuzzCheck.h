#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// What every fuzz target shares: a property that does not hold stops the run, so that libFuzzer
// keeps the input as a crash, and the character walk of code page 932 the properties are
// stated in.
namespace fuzz {

// Aborts with the property named when it does not hold.
inline void require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The length of the character at offset: a lead byte takes the byte after it along, if any.
inline std::size_t characterLength(std::string_view text, std::size_t offset) {
    return isLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size() ? 2 : 1;
}

// True when offset is where a character of text begins, or its end.
inline bool isCharacterBoundary(std::string_view text, std::size_t offset) {
    std::size_t at = 0;
    while (at < offset)
        at += characterLength(text, at);
    return at == offset;
}

// True when the text's last whole character is c.
inline bool endsWithCharacter(std::string_view text, char c) {
    return !text.empty() && text.back() == c && isCharacterBoundary(text, text.size() - 1);
}

// The pieces of a text between its whole "\" characters.
template <typename Visit> void forEachName(std::string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        if (length == 1 && text[at] == '\\') {
            visit(text.substr(start, at - start));
            start = at + 1;
        }
        at += length;
    }
    visit(text.substr(start));
}

} // namespace fuzz

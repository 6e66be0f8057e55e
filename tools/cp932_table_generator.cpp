// Writes src/platform/private/CodePage932Table.cpp from glibc's CP932 converter, so that the
// program itself never needs iconv or the gconv modules at run time.
//
//   g++ -std=c++23 -O2 tools/cp932_table_generator.cpp -o /tmp/cp932_table_generator
//   /tmp/cp932_table_generator > src/platform/private/CodePage932Table.cpp
//   clang-format -i src/platform/private/CodePage932Table.cpp
//
// A sequence gets a character only when glibc decodes it AND encodes that character back to the
// same bytes; everything else is left to the codec's private-use fallback. A sequence that glibc
// decodes to a character stored as other bytes is marked 0xFFFF and listed with that character,
// so that the codec can show the character and still give back these very bytes. Characters
// that glibc encodes onto a sequence that decodes to another character (U+301C and U+FF5E both
// give 0x81 0x60) are listed as extra encodings.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            std::perror("iconv_open");
            std::exit(1);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input converted, or nothing when any of it does not convert.
    std::optional<std::string> convert(const std::string& input) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string output(64, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        if (iconv(handle_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t handle_;
};

Converter decoder("UTF-32LE", "CP932");
Converter encoder("CP932", "UTF-32LE");

// The single character the bytes decode to, or nothing.
std::optional<char32_t> decodeOne(const std::string& bytes) {
    const auto utf32 = decoder.convert(bytes);
    if (!utf32 || utf32->size() != 4)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(utf32->data());
    return static_cast<char32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
}

std::optional<std::string> encodeOne(char32_t c) {
    std::string utf32(4, '\0');
    for (int i = 0; i < 4; ++i)
        utf32[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
    return encoder.convert(utf32);
}

bool isLeadByte(unsigned byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isSingleByteCharacter(unsigned byte) {
    return byte <= 0x7F || (byte >= 0xA1 && byte <= 0xDF);
}

[[noreturn]] void fail(const char* what, unsigned value) {
    std::fprintf(stderr, "cp932_table_generator: %s (0x%X)\n", what, value);
    std::exit(1);
}

// Characters Qt's plain-text widget would not give back as they were, and the codec's own
// private-use range: no table entry may produce them.
bool isForbiddenDecoding(char32_t c) {
    return c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ||
           (c >= 0xF700 && c <= 0xF7FF) || c > 0xFFFF;
}

} // namespace

int main() {
    constexpr unsigned leadCount = 60;
    constexpr unsigned trailCount = 0xFC - 0x40 + 1;

    std::vector<std::uint16_t> single(256);
    std::vector<std::uint16_t> pairs(leadCount * trailCount, 0);
    std::vector<std::uint32_t> encodingOf(0x10000, 0); // bytes + 1, 0 for none

    for (unsigned byte = 0; byte < 256; ++byte) {
        single[byte] = static_cast<std::uint16_t>(0xF700 + byte);
        if (!isSingleByteCharacter(byte))
            continue;
        const std::string bytes(1, static_cast<char>(byte));
        const auto c = decodeOne(bytes);
        if (!c || encodeOne(*c) != bytes)
            continue;
        if (isForbiddenDecoding(*c))
            fail("single byte decodes to a forbidden character", byte);
        single[byte] = static_cast<std::uint16_t>(*c);
        encodingOf[*c] = byte + 1;
    }

    unsigned lone = 0;
    unsigned leadIndex = 0;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> kept; // bytes, character
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const auto c = decodeOne(bytes);
            if (!c)
                continue;
            if (encodeOne(*c) != bytes) {
                // A real character of glibc's, stored as other bytes: both bytes stay bytes, and
                // the codec shows the character.
                if (isForbiddenDecoding(*c))
                    fail("kept pair decodes to a forbidden character", lead << 8 | trail);
                pairs[leadIndex * trailCount + (trail - 0x40)] = 0xFFFF;
                kept.emplace_back(static_cast<std::uint16_t>(lead << 8 | trail),
                                  static_cast<std::uint16_t>(*c));
                ++lone;
                continue;
            }
            if (isForbiddenDecoding(*c))
                fail("pair decodes to a forbidden character", lead << 8 | trail);
            if (encodingOf[*c] != 0)
                fail("two sequences round-trip to one character", *c);
            pairs[leadIndex * trailCount + (trail - 0x40)] = static_cast<std::uint16_t>(*c);
            encodingOf[*c] = (lead << 8 | trail) + 1;
        }
        ++leadIndex;
    }

    // Characters that glibc encodes onto a round-tripping sequence of another character.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> extras;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || encodingOf[c] != 0)
            continue;
        const auto bytes = encodeOne(c);
        if (!bytes || bytes->empty()) // glibc drops some characters (tags) without a word
            continue;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
        unsigned value = 0;
        if (bytes->size() == 1)
            value = p[0];
        else if (bytes->size() == 2)
            value = p[0] << 8 | p[1];
        else
            fail("character encodes to more than two bytes", c);
        const auto back = decodeOne(*bytes);
        if (!back || encodingOf[*back] != value + 1) {
            std::fprintf(stderr, "skipped U+%04X: its bytes 0x%X do not round-trip\n",
                         static_cast<unsigned>(c), value);
            continue;
        }
        extras.emplace_back(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(value));
    }
    for (char32_t c = 0x10000; c < 0x110000; ++c)
        if (const auto bytes = encodeOne(c); bytes && !bytes->empty())
            fail("character outside the basic plane encodes", c);

    std::fprintf(stderr, "pairs whose character encodes otherwise: %u, extra encodings: %zu\n",
                 lone, extras.size());

    std::printf("// Generated by tools/cp932_table_generator.cpp from glibc's CP932 converter. "
                "Do not edit.\n\n");
    std::printf(
        "#include \"platform/private/CodePage932Table.h\"\n\nnamespace platform::cp932 {\n\n");
    std::printf("// clang-format off\n");
    std::printf("const std::array<char16_t, 256> singleByteCharacters{{");
    for (unsigned i = 0; i < single.size(); ++i)
        std::printf("%s0x%04X,", i % 12 == 0 ? "\n    " : " ", single[i]);
    std::printf("\n}};\n\n");
    std::printf("const std::array<char16_t, LeadByteCount * TrailByteCount> "
                "doubleByteCharacters{{");
    for (unsigned i = 0; i < pairs.size(); ++i)
        std::printf("%s0x%04X,", i % 12 == 0 ? "\n    " : " ", pairs[i]);
    std::printf("\n}};\n\n");
    std::printf("namespace {\nconst KeptSequence keptSequenceRows[] = {");
    for (unsigned i = 0; i < kept.size(); ++i)
        std::printf("%s{0x%04X, 0x%04X},", i % 5 == 0 ? "\n    " : " ", kept[i].first,
                    kept[i].second);
    std::printf("\n};\n\n");
    std::printf("const ExtraEncoding extraEncodingRows[] = {");
    for (unsigned i = 0; i < extras.size(); ++i)
        std::printf("%s{0x%04X, 0x%04X},", i % 5 == 0 ? "\n    " : " ", extras[i].first,
                    extras[i].second);
    std::printf("\n};\n} // namespace\n\n");
    std::printf("const std::span<const KeptSequence> keptSequences{keptSequenceRows};\n");
    std::printf("const std::span<const ExtraEncoding> extraEncodings{extraEncodingRows};\n");
    std::printf("// clang-format on\n\n} // namespace platform::cp932\n");
    return 0;
}

/*
 * Checks the conversion between code page 932 bytes and Unicode text, and the byte-string helpers
 * that must not take the second byte of a double-byte character for a character of its own. Tables
 * of named rows pin single cases; loops over NUL-free one- and two-byte sequences and random
 * buffers then show that decode followed by encode gives the same bytes back. That holds only
 * because decode gives broken bytes, and the other byte forms of a character, a text of their own.
 * One test compares the results with glibc through Iconv and is skipped where iconv lacks the code
 * page. Many comparisons go through hex, so that a failure shows readable values.
 */
#include "platform/CodePage932.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using platform::CodePage932;

namespace {

std::string hex(std::string_view bytes) {
    std::string out;
    // Two digits, a space and the terminating NUL fill the four bytes exactly.
    char buffer[4];
    for (const char c : bytes) {
        // Without the cast a byte such as 0x81 would be negative where char is signed, print as
        // FFFFFF81 and be cut off by the buffer.
        std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(c));
        out += buffer;
    }
    return out;
}

// Works on UTF-16 units, not characters: U+1F600 shows as "U+D83D U+DE00 ". A unit has at most
// four digits, so seven characters and the NUL fit the buffer.
std::string hex(std::u16string_view text) {
    std::string out;
    char buffer[8];
    for (const char16_t c : text) {
        std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

// glibc's CP932 converter, the reference the table was made from.
class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    // iconv_open reports failure as the handle -1, which must not reach iconv_close.
    ~Iconv() {
        if (available())
            iconv_close(handle_);
    }
    // The object owns its handle; a copy would close the same one a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool available() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input or gives nullopt: an invalid or incomplete sequence and a full
    // output buffer all count as failure. Call it only when available() is true. The input is
    // taken by value because iconv wants a pointer to non-const characters.
    std::optional<std::string> convert(std::string input) {
        // Puts the converter back into its initial state, so that a failed earlier call cannot
        // influence this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Sixteen bytes are ample for the single characters the tests pass in; longer results
        // would fail rather than be cut short.
        std::string output(16, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        // The second call, without input, writes out whatever the converter still holds back; it
        // has to follow the first and shares its output pointer and remaining length.
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(handle_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        // outLeft has counted down from 16, so the difference is the number of bytes written.
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    // Either an open converter or -1. It carries conversion state from call to call, which is why
    // convert resets it first.
    iconv_t handle_;
};

// Accepts exactly one UTF-16 unit. A failed conversion, an empty result, two characters or a
// surrogate pair (four bytes) all give nullopt.
std::optional<char16_t> asSingleCharacter(const std::optional<std::string>& utf16le) {
    if (!utf16le || utf16le->size() != 2)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(utf16le->data());
    // The low byte comes first: the bytes 42 30 give 0x3042. Reading through unsigned char keeps a
    // byte above 0x7F from spreading its sign into the high half.
    return static_cast<char16_t>(p[0] | p[1] << 8);
}

// The inverse of asSingleCharacter for one unit: 0x3042 gives the bytes 42 30.
std::string utf16le(char16_t c) {
    return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
}

} // namespace

// The program's own texts, written as UTF-8 literals, must come out as the bytes a Japanese
// Windows system has for them.
TEST(CodePage932Encode, ProgramTextsGiveTheirCodePageBytes) {
    struct Row {
        const char* name;
        std::u16string_view text;
        std::string_view bytes;
    };
    // Where a hex escape is followed by a character that is itself a hex digit, the literal is
    // split: "\x56" and "4" written together would be read as the single escape \x564.
    const Row rows[] = {
        {"resize notice with wave dashes", u"きゃあ～～",
         "\x82\xAB\x82\xE1\x82\xA0\x81\x60\x81\x60"},
        {"open error pattern", u"ファイル %s は開けません",
         "\x83\x74\x83\x40\x83\x43\x83\x8B %s \x82\xCD\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1"},
        {"full-width space", u"\u3000", "\x81\x40"},
        {"full-width letters and an ASCII digit", u"ｖｅＫＯ７4",
         "\x82\x96\x82\x85\x82\x6A\x82\x6E\x82\x56"
         "4"},
        {"middle dots", u"・・", "\x81\x45\x81\x45"},
        {"full-width question mark", u"？", "\x81\x48"},
        {"half-width katakana label text", u"ﾎﾞﾘｭｰﾑ ﾗﾍﾞﾙ なし",
         "\xCE\xDE\xD8\xAD\xB0\xD1 \xD7\xCD\xDE\xD9 \x82\xC8\x82\xB5"},
        {"backslash and tilde stay ASCII", u"c:\\~", "c:\\~"},
        {"long vowel mark", u"エラー", "\x83\x47\x83\x89\x81\x5B"},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the row's name tells which one
    // failed.
    for (const auto& row : rows)
        EXPECT_EQ(hex(CodePage932::encode(row.text)), hex(row.bytes)) << row.name;
}

TEST(CodePage932Encode, CharactersStoredAsAnotherAndCharactersNotHeld) {
    struct Row {
        const char* name;
        std::u16string_view text;
        std::string_view bytes;
    };
    // A byte that is no character travels as U+F0000 plus its value, a broken pair as U+F0000 plus
    // both bytes: U+F0080 gives 80, U+F8582 gives 85 82. A lone lead byte is written only where it
    // stays alone when read again. Before "A" it would give 81 41, which reads as one different
    // character, so a question mark takes its place.
    const Row rows[] = {
        {"wave dash as full-width tilde", u"\u301C", "\x81\x60"},
        {"minus sign as full-width minus", u"\u2212", "\x81\x7C"},
        {"yen sign as backslash", u"\u00A5", "\\"},
        {"em dash as horizontal bar", u"\u2014", "\x81\x5C"},
        {"letter outside the code page", u"caf\u00E9", "caf?"},
        {"character beyond the basic plane is one question mark", u"a\U0001F600b", "a?b"},
        {"lone high surrogate", u"a\xD800", "a?"},
        {"lone low surrogate", u"\xDC00z", "?z"},
        {"bytes that are no character give their bytes", u"\U000F0080\U000F00FF\U000F8582",
         "\x80\xFF\x85\x82"},
        {"lone lead byte at the end", u"a\U000F0081", "a\x81"},
        {"lone lead byte before a line break", u"\U000F0081\r\n", "\x81\r\n"},
        {"lone lead byte that would join the next character", u"\U000F0081A", "?A"},
        {"lone lead byte that would join a double-byte character", u"\U000F0081\u3042",
         "?\x82\xA0"},
        {"the selector names the other form", u"\u2160\uFE00\u2160", "\xFA\x4A\x87\x54"},
        {"three forms of one character", u"\uFFE2\uFFE2\uFE00\uFFE2\uFE01",
         "\x81\xCA\xEE\xF9\xFA\x54"},
        {"a selector naming no form", u"A\uFE00\u2160\uFE01", "A?\x87\x54?"},
        {"a pair with a line break is no form the decoder gives", u"\U000F810A", "?"},
        {"a byte that is a character has no such form", u"\U000F0041", "?"},
        {"the former private-use bytes are no character", u"\uF741\uF781", "??"},
        {"user-defined area", u"\uE000", "\xF0\x40"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hex(CodePage932::encode(row.text)), hex(row.bytes)) << row.name;
}

TEST(CodePage932Decode, SingleBytesAndBrokenPairs) {
    struct Row {
        const char* name;
        std::string_view bytes;
        std::u16string_view text;
    };
    // Pairs are taken strictly from the left. In 85 82 A0 the lead byte 85 claims 82, although 82
    // A0 would be a character, and A0 is left over as U+F00A0. A line break is the exception: in
    // 81 0D 0A the lead byte stands alone, so the line structure of a text survives.
    const Row rows[] = {
        {"ASCII", "Az09", u"Az09"},
        {"backslash and tilde", "\\~", u"\\~"},
        {"half-width katakana ends", "\xA1\xDF", u"\uFF61\uFF9F"},
        {"bytes that are no character", "\x80\xA0\xFD\xFE\xFF",
         u"\U000F0080\U000F00A0\U000F00FD\U000F00FE\U000F00FF"},
        {"lone lead byte at the end", "a\x81", u"a\U000F0081"},
        {"lead byte and a byte that cannot follow it are one", "\x81 \x81\x7F",
         u"\U000F8120\U000F817F"},
        {"lead byte of an empty row takes the next byte along", "\x85\x82\xA0",
         u"\U000F8582\U000F00A0"},
        {"lead byte before a line break stands alone", "\x81\r\n\x81\n",
         u"\U000F0081\r\n\U000F0081\n"},
        {"second byte 0x5C is part of the character", "\x95\x5C", u"表"},
        {"second byte 0x7C is part of the character", "\x83\x7C", u"ポ"},
        {"user-defined area", "\xF0\x40\xF9\xFC", u"\uE000\uE757"},
        {"NEC-selected IBM extensions show their character and a selector",
         "\xED\x40\xEE\xEF"
         "a",
         u"\u7E8A\uFE00\u2170\uFE00a"},
        {"kept pair whose second byte is a lead byte", "\xED\x81\x40", u"\u589E\uFE00@"},
        {"the three forms of one character", "\x81\xCA\xEE\xF9\xFA\x54",
         u"\uFFE2\uFFE2\uFE00\uFFE2\uFE01"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hex(CodePage932::decode(row.bytes)), hex(row.text)) << row.name;
}

TEST(CodePage932RoundTrip, EverySingleByte) {
    // NUL is left out here and in the loops below; the bytes run from 1 to 255.
    for (unsigned byte = 1; byte < 256; ++byte) {
        // The parentheses matter: with braces this would be a string of two characters, the first
        // with the value 1.
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(hex(CodePage932::encode(CodePage932::decode(bytes))), hex(bytes));
    }
}

// Covers 255 times 255 sequences, 65,025 in all: valid pairs, broken pairs, two single bytes and a
// single byte followed by a lone lead byte.
TEST(CodePage932RoundTrip, EveryTwoByteSequence) {
    for (unsigned first = 1; first < 256; ++first)
        for (unsigned second = 1; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            const std::string back = CodePage932::encode(CodePage932::decode(bytes));
            // ASSERT_EQ ends the test at the first mismatch, so a systematic error does not print
            // thousands of failures.
            ASSERT_EQ(hex(back), hex(bytes));
        }
}

TEST(CodePage932RoundTrip, RandomBuffers) {
    // The fixed seed makes a failing buffer come up again on the next run with the same standard
    // library.
    std::mt19937 random(932);
    std::uniform_int_distribution<int> anyByte(1, 255);
    // Lead bytes and trail-range bytes made likely, so that pairs, broken pairs and lone lead
    // bytes at the end all occur often.
    std::uniform_int_distribution<int> leadOrTrail(0x40, 0xFC);
    for (int buffer = 0; buffer < 2000; ++buffer) {
        // Lengths run from 0 to 96. As 97 is odd, each length meets both distributions: buffers 5
        // and 102 are both five bytes long, one filled from anyByte and the other from
        // leadOrTrail.
        std::string bytes(static_cast<std::size_t>(buffer % 97), '\0');
        for (auto& b : bytes)
            b = static_cast<char>(buffer % 2 ? anyByte(random) : leadOrTrail(random));
        ASSERT_EQ(hex(CodePage932::encode(CodePage932::decode(bytes))), hex(bytes));
        ASSERT_EQ(CodePage932::decode(CodePage932::encode(CodePage932::decode(bytes))),
                  CodePage932::decode(bytes));
    }
}

// Characters Qt's text widgets would not hand back unchanged must never come out of decode.
TEST(CodePage932Decode, NeverProducesWhatTheWidgetsAlter) {
    for (unsigned first = 1; first < 256; ++first)
        for (unsigned second = 1; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            // The loop sees UTF-16 units. The byte A0 comes out as U+F00A0, so it appears here as
            // two surrogates and not as the no-break space 0xA0.
            for (const char16_t c : CodePage932::decode(bytes))
                ASSERT_TRUE(c != 0xA0 && c != 0x2028 && c != 0x2029 && c != 0xFDD0 && c != 0xFDD1)
                    << hex(bytes);
        }
}

// Against glibc itself: every pair that glibc decodes to a character encoding back to the same
// bytes decodes to that character; every pair whose character encodes to other bytes shows as
// that character and the selector of its form (U+FE00 for its first other form in byte order,
// U+FE01 for the second); every character glibc can encode (onto round-tripping bytes)
// gives glibc's bytes.
TEST(CodePage932Reference, AgreesWithGlibc) {
    Iconv toUnicode("UTF-16LE", "CP932");
    Iconv fromUnicode("CP932", "UTF-16LE");
    if (!toUnicode.available() || !fromUnicode.available())
        GTEST_SKIP() << "iconv has no CP932 here";

    // Counts the pairs whose character glibc encodes to a different sequence. FA 4A is one: it
    // decodes to U+2160, which encodes to 87 54.
    int keptAsBytes = 0;
    // For each character, how many of its other forms the loops have met. A character not yet
    // present starts at zero.
    std::map<char16_t, char16_t> formsSoFar;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        // The range also spans the half-width katakana, A1 to DF, which are complete characters
        // and lead nothing.
        if (!CodePage932::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (unsigned second = 0x40; second <= 0xFC; ++second) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
            const auto c = asSingleCharacter(toUnicode.convert(bytes));
            // Pairs without a single character in glibc have no reference to compare with;
            // EveryTwoByteSequence still checks that they round-trip.
            if (!c)
                continue;
            const auto decoded = CodePage932::decode(bytes);
            // An empty optional equals no string, so a character glibc cannot encode back also
            // goes to the else branch.
            if (fromUnicode.convert(utf16le(*c)) == bytes) {
                EXPECT_EQ(hex(decoded), hex(std::u16string(1, *c))) << hex(bytes);
            } else {
                ++keptAsBytes;
                // The selector depends on the loops running upwards through the bytes. U+FFE2 has
                // the other forms EE F9 and FA 54; EE F9 is met first and gets U+FE00, then FA 54
                // gets U+FE01. The increment takes effect after the value is used.
                const auto selector = static_cast<char16_t>(0xFE00 + formsSoFar[*c]++);
                EXPECT_EQ(hex(decoded), hex(std::u16string{*c, selector})) << hex(bytes);
            }
            // Holds for both branches: with or without a selector, the decoded text must lead back
            // to this very pair.
            EXPECT_EQ(hex(CodePage932::encode(decoded)), hex(bytes));
        }
    }
    std::printf("double-byte sequences whose character encodes otherwise: %d\n", keptAsBytes);
    // The exact count also keeps the loops from passing without having tested anything: if every
    // conversion failed, it would be zero.
    EXPECT_EQ(keptAsBytes, 398);
    // Only two selectors are in use, so a third other form of one character could not be told
    // apart.
    for (const auto& [character, forms] : formsSoFar)
        EXPECT_LE(forms, 2) << "U+" << std::hex << static_cast<unsigned>(character);

    for (unsigned c = 1; c < 0x10000; ++c) {
        // Surrogates are no characters by themselves; the encode table has rows for lone ones.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const auto glibc = fromUnicode.convert(utf16le(static_cast<char16_t>(c)));
        const std::u16string text(1, static_cast<char16_t>(c));
        // An empty result is treated like a refusal: in both cases encode must answer with a
        // question mark.
        if (!glibc || glibc->empty()) {
            EXPECT_EQ(CodePage932::encode(text), "?") << hex(text);
            continue;
        }
        EXPECT_EQ(hex(CodePage932::encode(text)), hex(*glibc)) << hex(text);
    }
}

TEST(CodePage932Representable, ShowsWhatTheTextHolds) {
    struct Row {
        const char* name;
        std::u16string_view typed;
        std::u16string_view shown;
    };
    // The shown text is what remains after a trip into code page bytes and back: U+00A5 is stored
    // as 5C, and 5C reads as a backslash.
    const Row rows[] = {
        {"Japanese and ASCII unchanged", u"ファイル a.txt", u"ファイル a.txt"},
        {"letter outside the code page", u"café", u"caf?"},
        {"character beyond the basic plane", u"x\U0001F600y", u"x?y"},
        {"wave dash shown as the full-width tilde it is stored as", u"\u301C", u"\uFF5E"},
        {"yen sign shown as the backslash it is stored as", u"a\u00A5b", u"a\\b"},
        {"former private-use byte is no character", u"\uF741", u"?"},
        {"lone lead byte at the end kept", u"a\U000F0081", u"a\U000F0081"},
        {"lone lead byte before more text becomes a question mark", u"\U000F0081x", u"?x"},
        {"other form of a character kept", u"\u2160\uFE00", u"\u2160\uFE00"},
        {"selector after a character without other forms", u"A\uFE00", u"A?"},
    };
    for (const auto& row : rows) {
        const auto shown = CodePage932::representable(row.typed);
        EXPECT_EQ(hex(shown), hex(row.shown)) << row.name;
        // The shown text must be stable, so converting it once more changes nothing: U+FF5E is
        // stored as 81 60 and reads as U+FF5E again.
        EXPECT_EQ(CodePage932::decode(CodePage932::encode(shown)), shown) << row.name;
    }
}

TEST(CodePage932Utf8, ToUtf8) {
    struct Row {
        const char* name;
        std::string_view bytes;
        std::string_view utf8;
    };
    // The bytes that are no character use the same private-use characters as decode: 80 becomes
    // U+F0080, which is F3 B0 82 80 in UTF-8.
    const Row rows[] = {
        {"ASCII", "readme.txt", "readme.txt"},
        {"double-byte", "\x82\xA0\x95\x5C", "あ表"},
        {"half-width katakana", "\xB1", "ｱ"},
        {"byte that is no character becomes its private-use character", "\x80", "\xF3\xB0\x82\x80"},
        {"other form of a character is the character and its selector", "\xFA\x4A",
         "\xE2\x85\xA0\xEF\xB8\x80"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hex(CodePage932::toUtf8(row.bytes)), hex(row.utf8)) << row.name;
}

TEST(CodePage932Utf8, FromUtf8IsExactOrNothing) {
    struct Row {
        const char* name;
        std::string_view utf8;
        // No value means the name cannot be represented, which differs from an empty result: empty
        // input gives empty bytes.
        std::optional<std::string_view> bytes;
    };
    const Row rows[] = {
        {"ASCII", "README.TXT", "README.TXT"},
        {"empty", "", ""},
        {"Japanese", "表あ.txt", "\x95\x5C\x82\xA0.txt"},
        {"half-width katakana", "ｱ", "\xB1"},
        {"full-width tilde", "～", "\x81\x60"},
        {"wave dash would come back as another name", "\u301C", std::nullopt},
        {"yen sign would become a backslash", "a\u00A5b", std::nullopt},
        {"letter outside the code page", "café", std::nullopt},
        {"beyond the basic plane", "\U0001F600", std::nullopt},
        {"codec private-use character", "\xF3\xB0\x82\x80", std::nullopt},
        {"former codec private-use character", "\xEF\x9E\x80", std::nullopt},
        {"character with a selector", "\xE2\x85\xA0\xEF\xB8\x80", std::nullopt},
        {"user-defined private-use character", "\xEE\x80\x80", std::nullopt},
        {"lone continuation byte", "a\x80", std::nullopt},
        {"overlong slash", "\xC0\xAF", std::nullopt},
        {"truncated sequence", "\xE3\x81", std::nullopt},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"code page bytes are not UTF-8", "\x82\xA0", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto bytes = CodePage932::fromUtf8(row.utf8);
        // Must be an ASSERT: the lines below dereference row.bytes, which would be undefined if
        // only the result had a value.
        ASSERT_EQ(bytes.has_value(), row.bytes.has_value()) << row.name;
        if (!bytes)
            continue;
        EXPECT_EQ(hex(*bytes), hex(*row.bytes)) << row.name;
        EXPECT_EQ(CodePage932::toUtf8(*bytes), row.utf8) << row.name;
    }
}

// "表" is 0x95 0x5C and "ソ" 0x83 0x5C: their second byte is "\"; "ポ" is 0x83 0x7C, "|".
TEST(CodePage932Boundaries, SecondBytesAreNeverSeparators) {
    // The byte 5C occurs at offsets 2, 4, 5 and 7. Those at 4 and 7 are second bytes, so only 2
    // and 5 are separators.
    const std::string path = "c:\\\x95\x5C\\\x83\x5C\x83\x74\x83\x67.txt";
    EXPECT_EQ(CodePage932::findFirst(path, '\\'), 2u);
    // The search starts on the lead byte at 3, steps over 5C at 4 as its second half and stops at
    // 5. Offsets count from the start of the text, not from the starting point.
    EXPECT_EQ(CodePage932::findFirst(path, '\\', 3), 5u);
    EXPECT_EQ(CodePage932::findFirst("\x95\x5C", '\\'), std::string_view::npos);
    EXPECT_EQ(CodePage932::findFirst("a\x83\x7C|", '|'), 3u);
    // The second argument of findLast is a set of characters; the last occurrence of whichever
    // comes latest counts.
    EXPECT_EQ(CodePage932::findLast(path, "\\:"), 5u);
    EXPECT_EQ(CodePage932::findLast("c:\x95\x5C", "\\:"), 1u);
    EXPECT_EQ(CodePage932::findLast("\x95\x5C\x83\x7C", "\\|"), std::string_view::npos);
    EXPECT_EQ(CodePage932::findLast("a.b\x83.", "."), 1u) << "0x83 0x2E is one character";
}

TEST(CodePage932Boundaries, Split) {
    struct Row {
        const char* name;
        std::string_view text;
        char separator;
        std::vector<std::string_view> pieces;
    };
    // Each separator yields one more piece, and empty pieces are kept: ";a;;" has three separators
    // and gives four pieces, and empty text gives one empty piece.
    const Row rows[] = {
        {"path", "c:\\\x95\x5C\\\x83\x5C", '\\', {"c:", "\x95\x5C", "\x83\x5C"}},
        {"filter with a katakana whose second byte is |",
         "\x83\x7C\x83\x8B|*.txt",
         '|',
         {"\x83\x7C\x83\x8B", "*.txt"}},
        {"mask list", "*.txt;*.doc", ';', {"*.txt", "*.doc"}},
        {"no separator", "abc", ';', {"abc"}},
        {"empty text", "", ';', {""}},
        {"separators at both ends and doubled", ";a;;", ';', {"", "a", "", ""}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CodePage932::split(row.text, row.separator), row.pieces) << row.name;
}

TEST(CodePage932Boundaries, EndsWith) {
    struct Row {
        const char* name;
        std::string_view text;
        bool endsWithBackslash;
    };
    // The last byte alone cannot decide: 95 5C and 81 5C both end in the byte of a backslash, yet
    // it belongs to the character before it.
    const Row rows[] = {
        {"root", "c:\\", true},
        {"directory", "c:\\dos", false},
        {"second byte of a double-byte character", "c:\\\x95\x5C", false},
        {"backslash after a double-byte character", "c:\\\x95\x5C\\", true},
        {"empty", "", false},
        {"lone lead byte then backslash is one character", "\x81\\", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CodePage932::endsWith(row.text, '\\'), row.endsWithBackslash) << row.name;
}

TEST(CodePage932Boundaries, CutNeverEndsInHalfACharacter) {
    struct Row {
        const char* name;
        // Owning strings rather than views, because some rows are built by concatenation and a
        // view would outlive the temporary.
        std::string text;
        std::size_t maxBytes;
        std::string cut;
    };
    // The limit counts bytes, and a character that does not fit whole is dropped: 254 letters and
    // 82 A0 make 256 bytes, and a cut at 255 would keep only 82, so 254 remain. A lone lead byte
    // already in the text is kept when it fits.
    const Row rows[] = {
        {"short text unchanged", "abc", 255, "abc"},
        {"ASCII cut", "abcdef", 4, "abcd"},
        {"cut would split a character", "\x82\xA0\x82\xA2", 3, "\x82\xA0"},
        {"cut on a boundary", "\x82\xA0\x82\xA2", 2, "\x82\xA0"},
        {"message of 256 bytes cut to 255", std::string(254, 'x') + "\x82\xA0", 255,
         std::string(254, 'x')},
        {"path cut to 79", "a" + std::string(78, 'b') + "\x95\x5C", 79, "a" + std::string(78, 'b')},
        {"lone lead byte at the end fits", "ab\x81", 3, "ab\x81"},
        {"zero bytes", "\x82\xA0", 0, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hex(CodePage932::cut(row.text, row.maxBytes)), hex(row.cut)) << row.name;
}

// "ア" is 0x83 0x41 ("A") and "ピ" 0x83 0x73 ("s"): their second bytes are letters.
TEST(CodePage932Case, OnlySingleByteAsciiLetters) {
    // Folding 73 to 53 inside 83 73 would turn it into another character. The full-width letter 82
    // 81 stays as it is too, since only single-byte letters change.
    EXPECT_EQ(hex(CodePage932::toUpper("a\x83\x73z\xB1\x82\x81")), hex("A\x83\x73Z\xB1\x82\x81"));
    EXPECT_EQ(hex(CodePage932::toLower("A\x83\x41Z:\\\x95\x5C")), hex("a\x83\x41z:\\\x95\x5C"));
    EXPECT_EQ(CodePage932::toUpper("readme.txt"), "README.TXT");
}

TEST(CodePage932Case, CompareIgnoringCase) {
    struct Row {
        const char* name;
        std::string_view a;
        std::string_view b;
        int sign;
    };
    // The underscore row fixes the direction of folding: 5F sorts before "a" (61) but after "A"
    // (41), so letters have to compare as lower case. The row with 82 against "z" (7A) would turn
    // round if bytes were compared as signed.
    const Row rows[] = {
        {"case ignored", "README.TXT", "readme.txt", 0},
        {"letters in order", "a.txt", "B.TXT", -1},
        {"later letter", "Z", "a", 1},
        {"prefix first", "abc", "ABCD", -1},
        {"bytes compared unsigned", "\x82\xA0", "z", 1},
        {"second byte not folded", "\x83\x41", "\x83\x61", -1},
        {"same double-byte text", "\x95\x5C\x83\x41", "\x95\x5C\x83\x41", 0},
        {"underscore before letters", "_a", "A", -1},
        {"digits before letters", "9", "a", -1},
    };
    for (const auto& row : rows) {
        const int result = CodePage932::compareIgnoringCase(row.a, row.b);
        // Only the sign of the result is checked; this reduces it to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << row.name;
        // Swapping the arguments must reverse the sign, which a sort using this comparison relies
        // on.
        const int reverse = CodePage932::compareIgnoringCase(row.b, row.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -row.sign) << row.name;
        EXPECT_EQ(CodePage932::equalsIgnoringCase(row.a, row.b), row.sign == 0) << row.name;
    }
}

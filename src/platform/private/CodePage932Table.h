#pragma once

#include <array>
#include <cstddef>
#include <span>

// The code page 932 mapping, generated from glibc by tools/cp932_table_generator.cpp. Only the
// codec reads it.
namespace platform::cp932 {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, in that order; second bytes 0x40-0xFC.
inline constexpr std::size_t LeadByteCount = 60;
inline constexpr std::size_t FirstTrailByte = 0x40;
inline constexpr std::size_t TrailByteCount = 0xFC - FirstTrailByte + 1;

// What each byte on its own decodes to: its character, or U+F700 + byte when it is none (a mark
// only; the codec gives such a byte a code point of its own).
extern const std::array<char16_t, 256> singleByteCharacters;

// What each lead byte and second byte decode to, indexed by lead index * TrailByteCount +
// (second byte - FirstTrailByte); 0 where the pair is no character, KeptAsBytes where it is one
// that encodes to other bytes (the NEC-selected IBM extensions and the like).
extern const std::array<char16_t, LeadByteCount * TrailByteCount> doubleByteCharacters;
inline constexpr char16_t KeptAsBytes = 0xFFFF;

// A sequence marked KeptAsBytes and the character glibc reads it as, in the order of the bytes
// (lead << 8 | second).
struct KeptSequence {
    char16_t bytes;
    char16_t character;
};
extern const std::span<const KeptSequence> keptSequences;

// A character that encodes onto the bytes of another one (U+301C and U+FF5E both give
// 0x81 0x60). bytes is the byte itself, or lead << 8 | second.
struct ExtraEncoding {
    char16_t character;
    char16_t bytes;
};
extern const std::span<const ExtraEncoding> extraEncodings;

} // namespace platform::cp932

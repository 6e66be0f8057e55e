#pragma once

#include <cstddef>
#include <random>
#include <string>

// Bytes of every value in no repeating order, the same for the same seed, so that a piece copied
// from the wrong place or dropped shows in the result.
inline std::string randomBytes(std::size_t count, unsigned seed = 74) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Count bytes of one letter with a digit every 97 bytes, telling each stretch from its
// neighbours, so that a piece shifted or written twice shows in the result.
inline std::string bytesOf(char letter, std::size_t count) {
    std::string bytes(count, letter);
    for (std::size_t i = 0; i < count; i += 97)
        bytes[i] = static_cast<char>('0' + i % 10);
    return bytes;
}

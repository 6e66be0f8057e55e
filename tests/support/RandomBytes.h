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

#pragma once

#include <cstdint>

namespace platform {

// Bits of the file system's attribute word.
namespace FileAttributes {
inline constexpr std::uint16_t ReadOnly = 0x01;
inline constexpr std::uint16_t Hidden = 0x02;
inline constexpr std::uint16_t System = 0x04;
inline constexpr std::uint16_t VolumeId = 0x08;
inline constexpr std::uint16_t Directory = 0x10;
inline constexpr std::uint16_t Archive = 0x20;
} // namespace FileAttributes

} // namespace platform

#pragma once
// The CRC-32 of R2004-family file headers: the common reflected CRC-32 (polynomial
// 0xEDB88320, the one of zlib and PNG), over the 0x6C header bytes with its own field zero.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

// Continues a CRC-32 (0 to start) over `data`.
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

}  // namespace vx::drawing::dwg

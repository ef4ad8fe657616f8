#pragma once
// The CRC-16 of DWG files (polynomial 0xA001, reflected), used by the writer to seal sections,
// objects and map pages and by the reader to check them.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

// The seed of the CRCs of objects, map pages and the file header.
inline constexpr std::uint16_t kCrcSeed = 0xC0C1;

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);

inline std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t seed) {
  return Crc16(seed, bytes.data(), bytes.size());
}

}  // namespace vx::drawing::dwg

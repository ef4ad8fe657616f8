#include "drawing/dwg/bits/crc16.h"

#include <array>

namespace vx::drawing::dwg {
namespace {

// Table k gives the CRC change of a byte followed by k zero bytes, so that eight bytes are
// taken in one step ("slicing by 8"); table 0 is the ordinary byte table.
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    t[0][i] = static_cast<std::uint16_t>(c);
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i)
      t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}
constexpr CrcTables kCrc = MakeCrcTables();

}  // namespace

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = seed;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint8_t* p = data + i;
    crc ^= static_cast<std::uint32_t>(p[0] | (p[1] << 8));
    crc = kCrc[7][crc & 0xFF] ^ kCrc[6][crc >> 8] ^ kCrc[5][p[2]] ^ kCrc[4][p[3]] ^
          kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
  }
  for (; i < size; ++i) crc = (crc >> 8) ^ kCrc[0][(crc ^ data[i]) & 0xFFu];
  return static_cast<std::uint16_t>(crc);
}

}  // namespace vx::drawing::dwg

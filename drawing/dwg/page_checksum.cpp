#include "drawing/dwg/page_checksum.h"

#include <algorithm>

namespace vx::drawing::dwg {

namespace {
constexpr std::uint32_t kModulus = 0xFFF1;
// The longest run after which the sums are reduced (they cannot overflow 32 bits before).
constexpr std::size_t kChunk = 0x15B0;
}  // namespace

std::uint32_t PageChecksum(std::uint32_t seed, std::span<const std::uint8_t> data) {
  std::uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left != 0) {
    const std::size_t n = std::min(kChunk, left);
    for (std::size_t i = 0; i < n; ++i) {
      sum1 += p[i];
      sum2 += sum1;
    }
    sum1 %= kModulus;
    sum2 %= kModulus;
    p += n;
    left -= n;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

}  // namespace vx::drawing::dwg

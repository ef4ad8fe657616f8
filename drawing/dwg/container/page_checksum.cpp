#include "drawing/dwg/container/page_checksum.h"

#include <algorithm>

namespace vx::drawing::dwg {

namespace {
constexpr std::uint32_t kModulus = 0xFFF1;
// The longest run after which the sums are reduced: the weighted sum of a run (below) reaches
// 255 * n * (n + 1) / 2, which fits 32 bits up to this length.
constexpr std::size_t kChunk = 0x15B0;
}  // namespace

std::uint32_t PageChecksum(std::uint32_t seed, std::span<const std::uint8_t> data) {
  std::uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left != 0) {
    // Byte by byte, sum1 adds each byte and sum2 adds sum1 after it: over a run of n bytes,
    // sum2 gains n times the sum1 before the run plus each byte times the number of sums it
    // takes part in (n - i). Both sums of the run are plain reductions, which vectorise.
    const auto n = static_cast<std::uint32_t>(std::min(kChunk, left));
    std::uint32_t plain = 0, weighted = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      plain += p[i];
      weighted += (n - i) * p[i];
    }
    sum2 = static_cast<std::uint32_t>((sum2 + std::uint64_t{n} * sum1 + weighted) % kModulus);
    sum1 = (sum1 + plain) % kModulus;
    p += n;
    left -= n;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

}  // namespace vx::drawing::dwg

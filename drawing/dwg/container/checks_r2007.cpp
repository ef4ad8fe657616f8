#include "drawing/dwg/container/checks_r2007.h"

#include <algorithm>
#include <array>

namespace vx::drawing::dwg {
namespace {

constexpr std::uint64_t kCrcPolynomial = 0x42F0E1EBA9EA3693ull;

constexpr std::array<std::uint64_t, 256> MakeCrcTable() {
  std::array<std::uint64_t, 256> t{};
  for (std::size_t i = 0; i < 256; ++i) {
    std::uint64_t c = std::uint64_t{i} << 56;
    for (int k = 0; k < 8; ++k) c = (c >> 63) ? (c << 1) ^ kCrcPolynomial : c << 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<std::uint64_t, 256> kCrcTable = MakeCrcTable();

// The order in which the format takes the bytes of a group of eight, and of the rest of 4 to
// 7 bytes (its first four as 2 3 0 1, then the others as they are; fewer stay in order).
constexpr std::size_t kGroup = 8;
constexpr std::uint8_t kGroupOrder[kGroup] = {6, 7, 4, 5, 2, 3, 0, 1};
constexpr std::uint8_t kHalfGroupOrder[4] = {2, 3, 0, 1};

// Calls take(byte) for every byte of data in the format's order.
template <class F>
void InFormatOrder(std::span<const std::uint8_t> data, F&& take) {
  std::size_t i = 0;
  for (; i + kGroup <= data.size(); i += kGroup)
    for (std::uint8_t k : kGroupOrder) take(data[i + k]);
  const std::size_t rest = data.size() - i;
  std::size_t j = 0;
  if (rest >= 4)
    for (; j < 4; ++j) take(data[i + kHalfGroupOrder[j]]);
  for (; j < rest; ++j) take(data[i + j]);
}

// The linear congruential step both seed derivations and the checksum start from.
constexpr std::uint64_t kLcgMultiplier = 0x343FD, kLcgIncrement = 0x269EC3;

}  // namespace

std::uint64_t Crc64R2007(std::span<const std::uint8_t> data, std::uint64_t start) {
  std::uint64_t crc = start;
  InFormatOrder(data, [&](std::uint8_t b) { crc = kCrcTable[(b ^ (crc >> 56)) & 0xFF] ^ (crc << 8); });
  return ~crc;
}

std::uint64_t CrcStartOfData(std::uint64_t seed, std::uint64_t length) {
  std::uint64_t s = (seed + length) * kLcgMultiplier + kLcgIncrement;
  s = s * ((std::uint64_t{1} << 32) + kLcgMultiplier) + (length + kLcgIncrement);
  return ~s;
}

std::uint64_t CrcStartOfSequence(std::uint64_t seed, std::uint64_t length) {
  std::uint64_t s = (seed + length) * kLcgMultiplier + kLcgIncrement;
  s |= s * (kLcgMultiplier << 32) + (kLcgIncrement << 32);
  return ~s;
}

std::uint32_t PageChecksumR2007(std::span<const std::uint8_t> data, std::uint32_t seed) {
  constexpr std::uint32_t kModulus = 0xFFF1;
  // The sums are reduced after every chunk of this many bytes, before they can overflow.
  constexpr std::size_t kChunk = 0x15B0;
  const std::uint64_t start = (std::uint64_t{seed} + data.size()) * kLcgMultiplier + kLcgIncrement;
  std::uint32_t sum1 = static_cast<std::uint32_t>(start & 0xFFFF);
  std::uint32_t sum2 = static_cast<std::uint32_t>((start >> 16) & 0xFFFF);
  const auto take = [&](std::uint8_t b) {
    sum1 += b;
    sum2 += sum1;
  };
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const std::span<const std::uint8_t> chunk = data.subspan(at, std::min(kChunk, data.size() - at));
    // Whole groups at once (the common case, and the one that costs): taking eight bytes adds
    // their sum to sum1 and, to sum2, eight times the old sum1 and each byte as many times as
    // there are bytes from it to the end of the group. The rest byte by byte.
    const std::size_t whole = chunk.size() / kGroup * kGroup;
    for (std::size_t i = 0; i < whole; i += kGroup) {
      const std::uint8_t* g = chunk.data() + i;
      sum2 += 8u * sum1 + 8u * g[6] + 7u * g[7] + 6u * g[4] + 5u * g[5] + 4u * g[2] + 3u * g[3] + 2u * g[0] + g[1];
      sum1 += 0u + g[0] + g[1] + g[2] + g[3] + g[4] + g[5] + g[6] + g[7];
    }
    InFormatOrder(chunk.subspan(whole), take);
    sum1 %= kModulus;
    sum2 %= kModulus;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

void RandomFillR2007(std::uint64_t seed, std::span<std::uint8_t> out) {
  constexpr std::size_t kValues = 0x270;
  constexpr std::uint32_t kMix = 0x6C078965;
  std::array<std::uint32_t, kValues> table{};
  table[0] = static_cast<std::uint32_t>(seed) * static_cast<std::uint32_t>(kLcgMultiplier) +
             static_cast<std::uint32_t>(kLcgIncrement);
  table[1] = static_cast<std::uint32_t>(seed >> 32) * static_cast<std::uint32_t>(kLcgMultiplier) +
             static_cast<std::uint32_t>(kLcgIncrement);
  std::uint32_t v = table[1];
  for (std::uint32_t i = 2; i < kValues; ++i) table[i] = v = ((v >> 30) ^ v) * kMix + i;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(table[(i / 4) % kValues] >> (8 * (i % 4)));
}

}  // namespace vx::drawing::dwg

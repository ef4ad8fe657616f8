#pragma once
// The byte sequence that R2004-family files (AC1018, AC1024, AC1027, AC1032) mix into their
// file header: a linear congruential generator seeded with 1, each byte the third byte of the
// next state. The 0x6C header bytes at 0x80 are XORed with its start, the bytes up to 0x100
// continue it, and the gaps that align pages to 0x20 bytes are filled from it. XOR is its own
// inverse, so the same call encrypts and decrypts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

inline constexpr std::size_t kMagicSequenceSize = 0x100;

constexpr std::array<std::uint8_t, kMagicSequenceSize> MakeMagicSequence() {
  constexpr std::uint32_t kMultiplier = 0x343FD, kIncrement = 0x269EC3;
  std::array<std::uint8_t, kMagicSequenceSize> bytes{};
  std::uint32_t seed = 1;
  for (std::uint8_t& b : bytes) {
    seed = seed * kMultiplier + kIncrement;
    b = static_cast<std::uint8_t>((seed >> 16) & 0xFF);
  }
  return bytes;
}

inline constexpr std::array<std::uint8_t, kMagicSequenceSize> kMagicSequence = MakeMagicSequence();

// XORs `bytes` with the sequence from its position `from` on (bytes.size() + from <= 0x100).
inline void XorMagic(std::span<std::uint8_t> bytes, std::size_t from = 0) {
  for (std::size_t i = 0; i < bytes.size() && from + i < kMagicSequenceSize; ++i) bytes[i] ^= kMagicSequence[from + i];
}

}  // namespace vx::drawing::dwg

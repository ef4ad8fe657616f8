#pragma once
// The integrity checks of DWG 2007 (AC1021) files besides the Reed-Solomon codes: the 64-bit
// CRC of the file header, the 32-bit checksum of every data page, and the pseudo-random byte
// stream the writer fills unused bytes with (a reader needs it to check the last codeword of a
// page whose data and parity are stored apart).
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

// The "normal" CRC-64 of the file header (polynomial 0x42F0E1EBA9EA3693, most significant bit
// first), over the bytes in the order the format takes them (each group of eight as
// 6 7 4 5 2 3 0 1), started from `start` and inverted at the end.
std::uint64_t Crc64R2007(std::span<const std::uint8_t> data, std::uint64_t start);

// The two ways the format derives a CRC's start value from a seed and the data length: the
// first for the header data and the compressed header, the second for the check sequence.
std::uint64_t CrcStartOfData(std::uint64_t seed, std::uint64_t length);
std::uint64_t CrcStartOfSequence(std::uint64_t seed, std::uint64_t length);

// The checksum of a data page over its decompressed bytes (two sums modulo 65521, as Adler-32,
// started from the seed and the length, the bytes taken in the same groups as the CRC).
std::uint32_t PageChecksumR2007(std::span<const std::uint8_t> data, std::uint32_t seed);

// The first out.size() bytes of the pseudo-random stream made from the file header's random
// seed: 624 32-bit values, little-endian, repeating.
void RandomFillR2007(std::uint64_t seed, std::span<std::uint8_t> out);

}  // namespace vx::drawing::dwg

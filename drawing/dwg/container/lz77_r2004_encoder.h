#pragma once
// Compressing into the LZ77 of R2004-family files (AC1018 to AC1032), the inverse of
// lz77_r2004.h: a greedy encoder that finds earlier copies of at least three bytes through a
// hash of the next three bytes (the last position of each hash is kept), within the window of
// the short and the 0x20 opcodes (offsets up to 0x4000). Literal runs of 1 to 3 bytes ride in
// the low bits of the copy before them, as the format allows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vx::drawing::dwg {

class Lz77Encoder {
 public:
  Lz77Encoder();
  // Appends the compressed form of `in` (any size; fewer than 4 bytes are padded with zeros,
  // as a stream starts with a literal run of at least 4) to `out`, ending with the opcode
  // 0x11. Returns the number of bytes appended.
  std::size_t Compress(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

 private:
  std::vector<std::int32_t> last_;  // per hash: the last position of `in` that had it
};

// The same, in a new buffer.
std::vector<std::uint8_t> Lz77Compress(std::span<const std::uint8_t> in);

}  // namespace vx::drawing::dwg

#pragma once
// Compressing into the LZ77 of R2004-family files (AC1018 to AC1032), the inverse of
// lz77_r2004.h: a greedy encoder that finds earlier copies of at least three bytes through a
// hash of the next four bytes (the last position of each hash is kept), within the window of
// the short and the 0x20 opcodes (offsets up to 0x4000). Literal runs of 1 to 3 bytes ride in
// the low bits of the copy before them, as the format allows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vx::drawing::dwg {

// One encoder compresses many inputs (the pages of a file) in turn: its hash table and its
// output room are kept from one input to the next, neither cleared nor allocated again.
class Lz77Encoder {
 public:
  Lz77Encoder();
  // The compressed form of `in` (any size; fewer than 4 bytes are padded with zeros, as a
  // stream starts with a literal run of at least 4), ending with the opcode 0x11; valid until
  // the next call.
  std::span<const std::uint8_t> Compress(std::span<const std::uint8_t> in);
  // The same, appended to `out`. Returns the number of bytes appended.
  std::size_t Compress(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

 private:
  std::uint8_t* Room(std::size_t size);
  std::uint32_t NewBase(std::size_t size);

  // Per hash: base + the last position of the input that had it, where base runs on from one
  // input to the next (NewBase); an entry of an earlier input is farther than any copy.
  std::vector<std::uint32_t> last_;
  std::uint32_t next_base_;
  std::unique_ptr<std::uint8_t[]> room_;  // the output of the last input
  std::size_t room_size_ = 0;
};

// The same, in a new buffer.
std::vector<std::uint8_t> Lz77Compress(std::span<const std::uint8_t> in);

}  // namespace vx::drawing::dwg

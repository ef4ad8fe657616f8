#include "drawing/dwg/container/lz77_r2004.h"

#include <cstring>

#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {

namespace {

// Opcode ranges.
constexpr std::uint8_t kEndOfStream = 0x11;
constexpr std::uint8_t kFarCopyFirst = 0x10;    // 0x10..0x1F: offsets from 0x4000
constexpr std::uint8_t kNearCopyFirst = 0x20;   // 0x20..0x3F: two-byte offsets
constexpr std::uint8_t kShortCopyFirst = 0x40;  // 0x40..0xFF: one-byte offsets
// Bases of the lengths and offsets the opcodes encode.
constexpr std::size_t kFarOffsetBase = 0x4000;
constexpr std::size_t kLiteralLengthBase = 3, kLiteralLongBase = 0x0F;
constexpr std::size_t kLongRunStep = 0xFF;
constexpr std::size_t kFarLongLengthBase = 9, kNearLongLengthBase = 0x21;

constexpr std::size_t kWord = 8, kHalfWord = 4;

// Copies n bytes forward in whole words (fixed-size copies the compiler turns into single moves,
// where a call to memcpy would cost more than the few bytes most literal runs and copies move).
// `src` may overlap `dst` only from kWord bytes behind it: every word read was written before.
inline void CopyWords(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (n < kWord) {
    if (n < kHalfWord) {
      for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    } else {
      // Two half words, the second ending where the copy ends.
      std::memcpy(dst, src, kHalfWord);
      std::memcpy(dst + n - kHalfWord, src + n - kHalfWord, kHalfWord);
    }
    return;
  }
  std::size_t i = 0;
  for (; i + kWord <= n; i += kWord) std::memcpy(dst + i, src + i, kWord);
  // The last word ends where the copy ends and rewrites bytes the loop already wrote alike.
  if (i < n) std::memcpy(dst + n - kWord, src + n - kWord, kWord);
}

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) : in_(in), out_(out) {}

  std::size_t Run() {
    std::uint8_t op = Next();
    if ((op & 0xF0) == 0) {
      Literals(LiteralLength(op));
      op = Next();
    }
    while (op != kEndOfStream) {
      std::size_t length = 0, offset = 0, literals = 0;
      if (op >= kShortCopyFirst) {
        length = (op >> 4) - 1;
        offset = (((op >> 2) & 3) | (static_cast<std::size_t>(Next()) << 2)) + 1;
        literals = op & 3;
      } else if (op >= kNearCopyFirst) {
        length = (op & 0x1F) != 0 ? (op & 0x1F) + 2 : LongRun() + kNearLongLengthBase;
        offset = TwoByteOffset(literals) + 1;
      } else if (op >= kFarCopyFirst) {
        length = (op & 7) != 0 ? (op & 7) + 2 : LongRun() + kFarLongLengthBase;
        offset = (static_cast<std::size_t>(op & 8) << 11) + TwoByteOffset(literals) + kFarOffsetBase;
      } else {
        FormatFail("compressed data with an invalid opcode " + std::to_string(op));
      }
      Copy(offset, length);
      if (literals == 0) {
        op = Next();
        if ((op & 0xF0) != 0) continue;
        literals = LiteralLength(op);
      }
      Literals(literals);
      op = Next();
    }
    return written_;
  }

 private:
  std::uint8_t Next() {
    if (read_ >= in_.size()) FormatFail("compressed data cut short");
    return in_[read_++];
  }

  // A literal length from its first byte (high nibble 0): 1..15 stand for 4..18; 0 starts a
  // run in which each further 0 adds 0xFF and the first other byte ends it.
  std::size_t LiteralLength(std::uint8_t first) {
    if (first != 0) return first + kLiteralLengthBase;
    return LongRun(kLiteralLongBase) + kLiteralLengthBase;
  }

  // Zero bytes each adding 0xFF, ended by a non-zero byte that is added too.
  std::size_t LongRun(std::size_t total = 0) {
    if (total == 0) {
      std::uint8_t b = Next();
      if (b != 0) return b;
      total = kLongRunStep;
    }
    for (;;) {
      std::uint8_t b = Next();
      if (b != 0) return total + b;
      total += kLongRunStep;
      if (total > out_.size()) FormatFail("compressed data with a run longer than its page");
    }
  }

  std::size_t TwoByteOffset(std::size_t& literals) {
    std::uint8_t a = Next();
    std::uint8_t b = Next();
    literals = a & 3;
    return static_cast<std::size_t>(a >> 2) | (static_cast<std::size_t>(b) << 6);
  }

  void Literals(std::size_t n) {
    if (n > in_.size() - read_) FormatFail("compressed data cut short in a literal run");
    if (n > out_.size() - written_) FormatFail("compressed data that expands beyond its page");
    CopyWords(out_.data() + written_, in_.data() + read_, n);
    read_ += n;
    written_ += n;
  }

  void Copy(std::size_t offset, std::size_t length) {
    if (offset > written_) FormatFail("compressed data that refers to bytes before its start");
    if (length > out_.size() - written_) FormatFail("compressed data that expands beyond its page");
    std::uint8_t* dst = out_.data() + written_;
    const std::uint8_t* src = dst - offset;
    if (offset >= kWord) {
      CopyWords(dst, src, length);
    } else {
      // A pattern shorter than a word repeated: byte by byte.
      for (std::size_t i = 0; i < length; ++i) dst[i] = src[i];
    }
    written_ += length;
  }

  std::span<const std::uint8_t> in_;
  std::span<std::uint8_t> out_;
  std::size_t read_ = 0, written_ = 0;
};

}  // namespace

std::size_t Lz77Decompress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  return Decoder(in, out).Run();
}

}  // namespace vx::drawing::dwg

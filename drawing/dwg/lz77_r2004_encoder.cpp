#include "drawing/dwg/lz77_r2004_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx::drawing::dwg {

namespace {

constexpr std::size_t kWindow = 0x4000;     // the farthest copy the encoder makes
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kShortMaxLength = 14;  // opcodes 0x40..0xFF: lengths 3 to 14
constexpr std::size_t kShortMaxOffset = 0x400;
constexpr std::size_t kMediumMaxLength = 33;  // opcode 0x20 | (length - 2)
constexpr std::uint8_t kMediumOpcode = 0x20;
constexpr std::uint8_t kEndOpcode = 0x11;
constexpr unsigned kHashBits = 14;
constexpr std::size_t kFirstLiterals = 4;  // the first literal run takes at least 4 bytes

// A run length in the decoder's long form: 1..255 as one byte, more as zero bytes adding 0xFF
// each and a last non-zero byte.
void LongRun(std::vector<std::uint8_t>& out, std::size_t total) {
  if (total < 256) {
    out.push_back(static_cast<std::uint8_t>(total));
    return;
  }
  const std::size_t zeros = (total - 1) / 255;
  out.insert(out.end(), zeros, 0);
  out.push_back(static_cast<std::uint8_t>(total - 255 * zeros));
}

// A literal run of n >= 4 bytes: 1..15 for 4..18, else a zero and a run of n - 18.
void LiteralLength(std::vector<std::uint8_t>& out, std::size_t n) {
  constexpr std::size_t kShortest = 3, kInOpcode = 0x0F;
  if (n <= kShortest + kInOpcode) {
    out.push_back(static_cast<std::uint8_t>(n - kShortest));
    return;
  }
  out.push_back(0);
  LongRun(out, n - kShortest - kInOpcode);
}

std::uint32_t Load3(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16; }

std::uint32_t Hash(const std::uint8_t* p) { return (Load3(p) * 2654435761u) >> (32 - kHashBits); }

// Bytes equal at a and b, at most `limit`, eight at a time.
std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<std::size_t>(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

Lz77Encoder::Lz77Encoder() : last_(std::size_t{1} << kHashBits, -1) {}

std::size_t Lz77Encoder::Compress(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
  const std::size_t begin = out.size();
  std::array<std::uint8_t, kFirstLiterals> padded{};
  if (input.size() < kFirstLiterals) {
    std::copy(input.begin(), input.end(), padded.begin());
    input = padded;
  }
  const std::uint8_t* in = input.data();
  const std::size_t size = input.size();
  std::fill(last_.begin(), last_.end(), -1);
  // The first bytes are literals: a stream starts with a run of at least four.
  std::size_t i = kFirstLiterals, literal_from = 0;
  // Where the last copy's opcode is, whose low two bits can hold a following run of 1 to 3
  // literals; none before the first copy.
  std::size_t pending_copy = SIZE_MAX;
  auto flush_literals = [&](std::size_t to) {
    const std::size_t n = to - literal_from;
    if (n == 0) return;
    if (pending_copy != SIZE_MAX && n <= 3) {
      out[pending_copy] = static_cast<std::uint8_t>(out[pending_copy] | n);
    } else {
      LiteralLength(out, n);
    }
    out.insert(out.end(), in + literal_from, in + to);
    literal_from = to;
  };
  while (i + kMinMatch <= size) {
    const std::uint32_t h = Hash(in + i);
    const std::int32_t cand = last_[h];
    last_[h] = static_cast<std::int32_t>(i);
    std::size_t len = 0;
    if (cand >= 0 && i - static_cast<std::size_t>(cand) <= kWindow)
      len = MatchLength(in + cand, in + i, size - i);
    if (len < kMinMatch) {
      ++i;
      continue;
    }
    flush_literals(i);
    const std::size_t offset = i - static_cast<std::size_t>(cand) - 1;
    if (len <= kShortMaxLength && offset < kShortMaxOffset) {
      pending_copy = out.size();
      out.push_back(static_cast<std::uint8_t>(((len + 1) << 4) | ((offset & 3) << 2)));
      out.push_back(static_cast<std::uint8_t>(offset >> 2));
    } else {
      if (len <= kMediumMaxLength) {
        out.push_back(static_cast<std::uint8_t>(kMediumOpcode | (len - 2)));
      } else {
        out.push_back(kMediumOpcode);
        LongRun(out, len - kMediumMaxLength);
      }
      pending_copy = out.size();
      out.push_back(static_cast<std::uint8_t>((offset & 0x3F) << 2));
      out.push_back(static_cast<std::uint8_t>(offset >> 6));
    }
    // The positions inside the copy are hashed too (a few of a long one: its start and end
    // find the repeats of records).
    const std::size_t end = i + len;
    for (std::size_t k = i + 1; k < end && k + kMinMatch <= size; ++k) {
      if (k - i > 16 && end - k > 16) k = end - 16;
      last_[Hash(in + k)] = static_cast<std::int32_t>(k);
    }
    i = end;
    literal_from = i;
  }
  if (pending_copy == SIZE_MAX) {
    // No copy at all: one literal run.
    LiteralLength(out, size);
    out.insert(out.end(), in, in + size);
  } else {
    flush_literals(size);
  }
  out.push_back(kEndOpcode);
  return out.size() - begin;
}

std::vector<std::uint8_t> Lz77Compress(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> out;
  out.reserve(in.size() / 2 + 16);
  Lz77Encoder().Compress(in, out);
  return out;
}

}  // namespace vx::drawing::dwg

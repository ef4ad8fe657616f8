#include "drawing/dwg/container/lz77_r2004_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace vx::drawing::dwg {

namespace {

constexpr std::size_t kWindow = 0x4000;     // the farthest copy the encoder makes
constexpr std::size_t kMinMatch = 3;  // the shortest copy the format has
constexpr std::size_t kShortMaxLength = 14;  // opcodes 0x40..0xFF: lengths 3 to 14
constexpr std::size_t kShortMaxOffset = 0x400;
constexpr std::size_t kMediumMaxLength = 33;  // opcode 0x20 | (length - 2)
constexpr std::uint8_t kMediumOpcode = 0x20;
constexpr std::size_t kMediumFormBytes = 3;  // opcode and two offset bytes
constexpr std::uint8_t kEndOpcode = 0x11;
constexpr unsigned kHashBits = 14;
constexpr std::size_t kFirstLiterals = 4;  // the first literal run takes at least 4 bytes

constexpr std::size_t kLongRunStep = 0xFF;
constexpr unsigned kSkipShift = 5;        // after 32 misses in a row, every second byte ...
constexpr std::size_t kHashedAtEnd = 16;  // the positions of a copy hashed, from its end
constexpr std::size_t kStreamSlack = 16;  // the end opcode and the first run's length bytes
// The hash table's positions run on from input to input (Lz77Encoder::NewBase); the empty
// entry is more than a window below the first base.
constexpr std::uint32_t kNoPosition = 0;
constexpr std::uint32_t kFirstBase = kWindow + 1;
constexpr std::uint32_t kMostBase = 0xFFFFFFFFu;

// A run length in the decoder's long form: 1..255 as one byte, more as zero bytes adding 0xFF
// each and a last non-zero byte.
std::uint8_t* LongRun(std::uint8_t* out, std::size_t total) {
  if (total <= kLongRunStep) {
    *out++ = static_cast<std::uint8_t>(total);
    return out;
  }
  const std::size_t zeros = (total - 1) / kLongRunStep;
  std::memset(out, 0, zeros);
  out += zeros;
  *out++ = static_cast<std::uint8_t>(total - kLongRunStep * zeros);
  return out;
}

// A literal run of n >= 4 bytes: 1..15 for 4..18, else a zero and a run of n - 18.
std::uint8_t* LiteralLength(std::uint8_t* out, std::size_t n) {
  constexpr std::size_t kShortest = 3, kInOpcode = 0x0F;
  if (n <= kShortest + kInOpcode) {
    *out++ = static_cast<std::uint8_t>(n - kShortest);
    return out;
  }
  *out++ = 0;
  return LongRun(out, n - kShortest - kInOpcode);
}

// The hash of the four bytes at p (read whole: a copy of three bytes costs as much as the
// literals it saves, so the encoder looks for four).
std::uint32_t Hash(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - kHashBits);
}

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

Lz77Encoder::Lz77Encoder() : last_(std::size_t{1} << kHashBits, kNoPosition), next_base_(kFirstBase) {}

std::uint8_t* Lz77Encoder::Room(std::size_t size) {
  if (size > room_size_) {
    room_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    room_size_ = size;
  }
  return room_.get();
}

std::uint32_t Lz77Encoder::NewBase(std::size_t size) {
  // Positions are kept as base + position, and each base lies more than a window beyond the
  // last position of the input before: an entry of an earlier input is always too far to be
  // copied from, and reads as empty without clearing the table. Only when the running base
  // would overflow is the table cleared and the count begun again.
  if (size + kWindow + 1 > std::uint64_t{kMostBase} - next_base_) {
    std::fill(last_.begin(), last_.end(), kNoPosition);
    next_base_ = kFirstBase;
  }
  const std::uint32_t base = next_base_;
  next_base_ = static_cast<std::uint32_t>(next_base_ + size + kWindow + 1);
  return base;
}

std::size_t Lz77Encoder::Compress(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& buffer) {
  const std::span<const std::uint8_t> packed = Compress(input);
  buffer.insert(buffer.end(), packed.begin(), packed.end());
  return packed.size();
}

std::span<const std::uint8_t> Lz77Encoder::Compress(std::span<const std::uint8_t> input) {
  std::array<std::uint8_t, kFirstLiterals> padded{};
  if (input.size() < kFirstLiterals) {
    std::copy(input.begin(), input.end(), padded.begin());
    input = padded;
  }
  const std::uint8_t* in = input.data();
  const std::size_t size = input.size();
  // The most the stream can take: every byte a literal, with the runs' lengths and the end.
  // Every byte of it that is returned is written, so the room is not cleared.
  std::uint8_t* const start = Room(size + size / kLongRunStep + kStreamSlack);
  std::uint8_t* out = start;
  const std::uint32_t base = NewBase(size);
  std::uint32_t* const last = last_.data();  // local: the output's byte stores cannot move it
  // The first bytes are literals: a stream starts with a run of at least four.
  std::size_t i = kFirstLiterals, literal_from = 0;
  // The last copy's opcode, whose low two bits can hold a following run of 1 to 3 literals;
  // none before the first copy.
  std::uint8_t* pending_copy = nullptr;
  auto flush_literals = [&](std::size_t to) {
    const std::size_t n = to - literal_from;
    if (n == 0) return;
    if (pending_copy != nullptr && n <= 3) {
      *pending_copy = static_cast<std::uint8_t>(*pending_copy | n);
    } else {
      out = LiteralLength(out, n);
    }
    std::memcpy(out, in + literal_from, n);
    out += n;
    literal_from = to;
  };
  // Bytes that find no copy are passed over faster the longer that lasts.
  std::size_t misses = 0;
  while (i + kMinMatch + 1 <= size) {
    const std::uint32_t h = Hash(in + i);
    const auto at = static_cast<std::uint32_t>(base + i);
    const std::uint32_t distance = at - last[h];
    last[h] = at;
    std::size_t len = 0;
    if (distance <= kWindow) len = MatchLength(in + i - distance, in + i, size - i);
    const std::size_t offset = len > 0 ? distance - 1 : 0;
    const bool short_form = len <= kShortMaxLength && offset < kShortMaxOffset;
    // Every copy takes fewer bytes than it stands for (the three of the 0x20 form need four),
    // so that no stream grows beyond its literals' run lengths.
    if (len < kMinMatch || (!short_form && len <= kMediumFormBytes)) {
      i += 1 + (misses++ >> kSkipShift);
      continue;
    }
    misses = 0;
    flush_literals(i);
    if (short_form) {
      pending_copy = out;
      *out++ = static_cast<std::uint8_t>(((len + 1) << 4) | ((offset & 3) << 2));
      *out++ = static_cast<std::uint8_t>(offset >> 2);
    } else {
      if (len <= kMediumMaxLength) {
        *out++ = static_cast<std::uint8_t>(kMediumOpcode | (len - 2));
      } else {
        *out++ = kMediumOpcode;
        out = LongRun(out, len - kMediumMaxLength);
      }
      pending_copy = out;
      *out++ = static_cast<std::uint8_t>((offset & 0x3F) << 2);
      *out++ = static_cast<std::uint8_t>(offset >> 6);
    }
    // The last positions of the copy are hashed too: they find the repeats of records.
    const std::size_t end = i + len;
    for (std::size_t k = std::max(i + 1, end > kHashedAtEnd ? end - kHashedAtEnd : 0); k < end && k + kMinMatch + 1 <= size; ++k)
      last[Hash(in + k)] = static_cast<std::uint32_t>(base + k);
    i = end;
    literal_from = i;
  }
  if (pending_copy == nullptr) {
    // No copy at all: one literal run.
    out = LiteralLength(out, size);
    std::memcpy(out, in, size);
    out += size;
  } else {
    flush_literals(size);
  }
  *out++ = kEndOpcode;
  return {start, static_cast<std::size_t>(out - start)};
}

std::vector<std::uint8_t> Lz77Compress(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> out;
  out.reserve(in.size() / 2 + 16);
  Lz77Encoder().Compress(in, out);
  return out;
}

}  // namespace vx::drawing::dwg

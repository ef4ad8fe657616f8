#include "drawing/dwg/container/lz77_r2007.h"

#include <array>
#include <cstring>
#include <string>

#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {
namespace {

// A literal run is copied in chunks of 32 bytes, then a tail of 1 to 31 bytes. Each is put
// together from pieces of 1, 2, 3, 4, 8 or 16 source bytes at the given source offsets, in
// output order. A piece of 2 or 3 bytes comes out back to front, one of 16 as its two halves
// swapped; pieces of 1, 4 and 8 bytes keep their order.
struct Piece {
  std::uint8_t bytes, from;
};
struct RunLayout {
  std::uint8_t count;
  Piece pieces[5];
};
constexpr RunLayout kRunLayouts[32] = {
    {0, {}},
    {1, {{1, 0}}},
    {1, {{2, 0}}},
    {1, {{3, 0}}},
    {1, {{4, 0}}},
    {2, {{1, 4}, {4, 0}}},
    {3, {{1, 5}, {4, 1}, {1, 0}}},
    {3, {{2, 5}, {4, 1}, {1, 0}}},
    {1, {{8, 0}}},
    {2, {{1, 8}, {8, 0}}},
    {3, {{1, 9}, {8, 1}, {1, 0}}},
    {3, {{2, 9}, {8, 1}, {1, 0}}},
    {2, {{4, 8}, {8, 0}}},
    {3, {{1, 12}, {4, 8}, {8, 0}}},
    {4, {{1, 13}, {4, 9}, {8, 1}, {1, 0}}},
    {4, {{2, 13}, {4, 9}, {8, 1}, {1, 0}}},
    {1, {{16, 0}}},
    {3, {{8, 9}, {1, 8}, {8, 0}}},
    {3, {{1, 17}, {16, 1}, {1, 0}}},
    {2, {{3, 16}, {16, 0}}},
    {2, {{4, 16}, {16, 0}}},
    {3, {{1, 20}, {4, 16}, {16, 0}}},
    {3, {{2, 20}, {4, 16}, {16, 0}}},
    {3, {{3, 20}, {4, 16}, {16, 0}}},
    {2, {{8, 16}, {16, 0}}},
    {3, {{8, 17}, {1, 16}, {16, 0}}},
    {4, {{1, 25}, {8, 17}, {1, 16}, {16, 0}}},
    {4, {{2, 25}, {8, 17}, {1, 16}, {16, 0}}},
    {3, {{4, 24}, {8, 16}, {16, 0}}},
    {4, {{1, 28}, {4, 24}, {8, 16}, {16, 0}}},
    {4, {{2, 28}, {4, 24}, {8, 16}, {16, 0}}},
    {5, {{1, 30}, {4, 26}, {8, 18}, {16, 2}, {2, 0}}},
};
constexpr std::size_t kChunk = 32;
// The layout of a whole chunk: two 16-byte pieces, the upper half first.
constexpr RunLayout kChunkLayout = {2, {{16, 16}, {16, 0}}};

// For each run length, the source offset of every output byte.
using Order = std::array<std::uint8_t, kChunk>;
constexpr Order OrderOf(const RunLayout& layout) {
  Order order{};
  std::size_t out = 0;
  for (std::size_t p = 0; p < layout.count; ++p) {
    const Piece piece = layout.pieces[p];
    for (std::size_t i = 0; i < piece.bytes; ++i) {
      std::size_t at = i;
      if (piece.bytes == 2 || piece.bytes == 3) at = piece.bytes - 1 - i;
      else if (piece.bytes == 16) at = i < 8 ? i + 8 : i - 8;
      order[out++] = static_cast<std::uint8_t>(piece.from + at);
    }
  }
  return order;
}
constexpr std::array<Order, kChunk> MakeTailOrders() {
  std::array<Order, kChunk> orders{};
  for (std::size_t n = 0; n < kChunk; ++n) orders[n] = OrderOf(kRunLayouts[n]);
  return orders;
}
constexpr std::array<Order, kChunk> kTailOrders = MakeTailOrders();
constexpr Order kChunkOrder = OrderOf(kChunkLayout);

class Decompressor {
 public:
  Decompressor(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) : in_(in), out_(out) {}

  std::size_t Run() {
    std::uint8_t op = Next();
    std::size_t length = 0;
    // A first opcode 0x2X carries the first literal length in its third byte.
    constexpr std::uint8_t kShortStart = 0x20;
    if ((op & 0xF0) == kShortStart) {
      Skip(2);
      length = Next() & 7u;
      if (length == 0) FormatFail("compressed data starts with an empty literal run");
    }
    while (at_ < in_.size()) {
      if (length == 0) length = LiteralLength(op);
      CopyLiterals(length);
      length = 0;
      if (at_ >= in_.size()) break;
      op = Next();
      std::size_t offset = 0;
      Instruction(op, offset, length);
      for (;;) {
        CopyMatch(offset, length);
        length = op & 7u;
        if (length != 0 || at_ >= in_.size()) break;
        op = Next();
        if ((op >> 4) == 0) break;
        if ((op >> 4) == 0x0F) op &= 0x0F;
        Instruction(op, offset, length);
      }
    }
    return written_;
  }

 private:
  std::uint8_t Next() {
    if (at_ >= in_.size()) FormatFail("compressed data ends inside an instruction");
    return in_[at_++];
  }
  void Skip(std::size_t n) {
    if (n > in_.size() - at_) FormatFail("compressed data ends inside an instruction");
    at_ += n;
  }
  std::size_t Room() const { return out_.size() - written_; }

  std::size_t LiteralLength(std::uint8_t op) {
    constexpr std::size_t kExtended = 0x17, kMoreBytes = 0xFF, kMoreWords = 0xFFFF;
    std::size_t length = op + std::size_t{8};
    if (length != kExtended) return length;
    std::size_t n = Next();
    length += n;
    if (n != kMoreBytes) return length;
    do {
      n = Next();
      n |= static_cast<std::size_t>(Next()) << 8;
      length += n;
      if (length > Room()) FormatFail("a literal run reaches beyond the declared size");
    } while (n == kMoreWords);
    return length;
  }

  // Reads one copy instruction: where the bytes come from, how many, and the opcode that says
  // what follows (its low bits are the next literal run, 0 for another instruction).
  void Instruction(std::uint8_t& op, std::size_t& offset, std::size_t& length) {
    switch (op >> 4) {
      case 0:
        length = (op & 0x0Fu) + 0x13u;
        offset = Next();
        op = Next();
        length += (op >> 3) & 0x10u;
        offset += ((op & 0x78u) << 5) + 1;
        break;
      case 1:
        length = (op & 0x0Fu) + 3u;
        offset = Next();
        op = Next();
        offset += ((op & 0xF8u) << 5) + 1;
        break;
      case 2:
        offset = Next();
        offset |= static_cast<std::size_t>(Next()) << 8;
        length = op & 7u;
        if ((op & 8u) == 0) {
          op = Next();
          length += op & 0xF8u;
        } else {
          ++offset;
          length += static_cast<std::size_t>(Next()) << 3;
          op = Next();
          length += ((op & 0xF8u) << 8) + 0x100u;
        }
        break;
      default:
        length = op >> 4;
        offset = op & 0x0Fu;
        op = Next();
        offset += ((op & 0xF8u) << 1) + 1;
        break;
    }
  }

  void CopyLiterals(std::size_t length) {
    if (length > in_.size() - at_) FormatFail("a literal run reaches beyond the compressed data");
    if (length > Room()) FormatFail("a literal run reaches beyond the declared size");
    const std::uint8_t* src = in_.data() + at_;
    std::uint8_t* dst = out_.data() + written_;
    at_ += length;
    written_ += length;
    for (; length >= kChunk; length -= kChunk, src += kChunk) dst = Put(kChunkLayout, src, dst);
    Put(kRunLayouts[length], src, dst);
  }

  // Copies the pieces of a layout (kRunLayouts) from src to dst; returns the end of dst.
  static std::uint8_t* Put(const RunLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    for (std::size_t p = 0; p < layout.count; ++p) {
      const std::uint8_t* from = src + layout.pieces[p].from;
      switch (layout.pieces[p].bytes) {
        case 1: *dst = from[0]; break;
        case 2: dst[0] = from[1], dst[1] = from[0]; break;
        case 3: dst[0] = from[2], dst[1] = from[1], dst[2] = from[0]; break;
        case 4: std::memcpy(dst, from, 4); break;
        case 8: std::memcpy(dst, from, 8); break;
        default: std::memcpy(dst, from + 8, 8), std::memcpy(dst + 8, from, 8); break;  // 16
      }
      dst += layout.pieces[p].bytes;
    }
    return dst;
  }

  void CopyMatch(std::size_t offset, std::size_t length) {
    if (offset == 0 || offset > written_) FormatFail("a back reference points before the start of the data");
    if (length > Room()) FormatFail("a copy reaches beyond the declared size");
    std::uint8_t* dst = out_.data() + written_;
    const std::uint8_t* src = dst - offset;
    written_ += length;
    if (offset >= length) {
      std::memcpy(dst, src, length);
      return;
    }
    // Overlapping: the copy repeats the last `offset` bytes. Eight at a time where they lie
    // that far back, then byte by byte.
    constexpr std::size_t kStep = 8;
    std::size_t i = 0;
    if (offset >= kStep)
      for (; i + kStep <= length; i += kStep) std::memcpy(dst + i, src + i, kStep);
    for (; i < length; ++i) dst[i] = src[i];
  }

  std::span<const std::uint8_t> in_;
  std::span<std::uint8_t> out_;
  std::size_t at_ = 0, written_ = 0;
};

}  // namespace

std::size_t DecompressR2007(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  if (in.empty()) return 0;
  return Decompressor(in, out).Run();
}

namespace {

// The compressor uses two forms of the 0x2X copy instruction: offset 1 to 0xFFFF and length up
// to 0xFF in four bytes, and a long length (0x100 on) in five, its offset counted from 1.
constexpr std::size_t kMinMatch = 5, kMaxShort = 0xFF, kLongBase = 0x100, kMaxMatch = kLongBase + 0xFFFF;
constexpr std::size_t kWindow = 0xFFFF;
constexpr std::size_t kHashBits = 16;

class Compressor {
 public:
  explicit Compressor(std::span<const std::uint8_t> in) : in_(in), head_(std::size_t{1} << kHashBits, kNone) {}

  std::vector<std::uint8_t> Run() {
    std::size_t literals_from = 0, at = 0;
    while (at + kMinMatch <= in_.size()) {
      std::size_t length = 0, offset = 0;
      Find(at, length, offset);
      if (length < kMinMatch) {
        ++at;
        continue;
      }
      Literals(literals_from, at);
      Match(offset, length);
      for (std::size_t i = at; i < at + length && i + 4 <= in_.size(); ++i) head_[Hash(i)] = i;
      at += length;
      literals_from = at;
    }
    Literals(literals_from, in_.size());
    return std::move(out_);
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t Hash(std::size_t i) const {
    std::uint32_t v;
    std::memcpy(&v, in_.data() + i, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  void Find(std::size_t at, std::size_t& length, std::size_t& offset) {
    const std::size_t h = Hash(at);
    const std::size_t candidate = head_[h];
    head_[h] = at;
    if (candidate == kNone || at - candidate > kWindow) return;
    std::size_t n = 0;
    const std::size_t limit = std::min(kMaxMatch, in_.size() - at);
    while (n < limit && in_[candidate + n] == in_[at + n]) ++n;
    length = n;
    offset = at - candidate;
  }

  // The literal bytes [from, to): the first run of the stream has a form of its own; later runs
  // of 1 to 7 bytes go into the low bits of the last instruction, longer ones after an opcode.
  void Literals(std::size_t from, std::size_t to) {
    std::size_t n = to - from;
    if (n == 0) return;
    if (out_.empty()) {
      if (n < 8) {
        out_.insert(out_.end(), {0x20, 0, 0, static_cast<std::uint8_t>(n)});
      } else {
        Length(n);
      }
    } else if (n < 8) {
      out_.back() = static_cast<std::uint8_t>(out_.back() | n);
    } else {
      Length(n);
    }
    // Stored shuffled, so that the decompressor's reordering puts them back.
    std::size_t at = from;
    while (at < to) {
      const std::size_t run = std::min(kChunk, to - at);
      const Order& order = run == kChunk ? kChunkOrder : kTailOrders[run];
      const std::size_t base = out_.size();
      out_.resize(base + run);
      for (std::size_t i = 0; i < run; ++i) out_[base + order[i]] = in_[at + i];
      at += run;
    }
  }

  // A literal length of 8 or more as an opcode (and extension bytes).
  void Length(std::size_t n) {
    constexpr std::size_t kExtended = 0x17;
    if (n < kExtended) {
      out_.push_back(static_cast<std::uint8_t>(n - 8));
      return;
    }
    out_.push_back(0x0F);
    std::size_t rest = n - kExtended;
    if (rest < 0xFF) {
      out_.push_back(static_cast<std::uint8_t>(rest));
      return;
    }
    out_.push_back(0xFF);
    rest -= 0xFF;
    for (;;) {
      const std::size_t word = std::min<std::size_t>(rest, 0xFFFF);
      out_.push_back(static_cast<std::uint8_t>(word & 0xFF));
      out_.push_back(static_cast<std::uint8_t>(word >> 8));
      rest -= word;
      if (word != 0xFFFF) break;
    }
  }

  void Match(std::size_t offset, std::size_t length) {
    if (length <= kMaxShort) {
      out_.insert(out_.end(), {static_cast<std::uint8_t>(0x20 | (length & 7)), static_cast<std::uint8_t>(offset & 0xFF),
                               static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(length & 0xF8)});
      return;
    }
    const std::size_t v = length - kLongBase, stored_offset = offset - 1;
    out_.insert(out_.end(), {static_cast<std::uint8_t>(0x28 | (v & 7)), static_cast<std::uint8_t>(stored_offset & 0xFF),
                             static_cast<std::uint8_t>(stored_offset >> 8), static_cast<std::uint8_t>((v >> 3) & 0xFF),
                             static_cast<std::uint8_t>((v >> 11) << 3)});
  }

  std::span<const std::uint8_t> in_;
  std::vector<std::size_t> head_;
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> CompressR2007(std::span<const std::uint8_t> in) { return Compressor(in).Run(); }

}  // namespace vx::drawing::dwg

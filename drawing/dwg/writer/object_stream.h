#pragma once
// The objects section being written: each object is framed as its size (MS), its bits and a
// CRC-16, and its position is noted for the object map. From R2007 an object's texts and
// handles are streams of their own (split_writer.h); from R2010 the frame gives the size of the
// handle stream (UMC) after the MS instead of a bit size in the data. The objects are encoded straight
// into one buffer, behind room kept free for the parts of the file that precede them, so
// that the file can be completed around them without moving them.
#include <cstdint>
#include <utility>
#include <vector>

#include "drawing/dwg/bits/bit_writer.h"
#include "drawing/dwg/writer/split_writer.h"

namespace vx::drawing::dwg {

struct MapEntry {
  Handle handle = 0;
  std::uint64_t offset = 0;  // from the start of the objects section
};

class ObjectStream {
 public:
  // expected_bytes: about what the objects will take (the buffer is reserved once); room:
  // bytes kept free in front of the first object.
  explicit ObjectStream(std::size_t expected_bytes = 0, std::size_t room = 0,
                        Version version = Version::R2000);

  Version FileVersion() const { return out_.version; }

  // Encodes one object through its field list; its handle is in its prefix. The field list
  // runs on a writer local to this call and is compiled into it whole, so that the writer's
  // position stays in registers.
  template <class T>
  [[gnu::flatten]] void Add(T& object, Handle handle) {
    if (out_.version >= Version::R2007) return AddSplit(object, handle);
    BitWriter w = std::move(out_);
    const std::size_t start = w.ByteSize();
    w.RS(0);  // the MS size, filled in below
    w.StartObject();
    Fields(w, object);
    w.Align();
    const std::size_t size = w.ByteSize() - start - kShortSize;
    if (size > kMaxShortSize) {
      if (size > kMaxObjectSize) ObjectTooLarge();
      w.OpenBytes(start + kShortSize, kShortSize);  // a second MS word
    }
    // MS: 15 bits a word, little-endian words, bit 15 = another word follows.
    if (size <= kMaxShortSize) {
      w.PokeShort(start, static_cast<std::uint16_t>(size));
    } else {
      w.PokeShort(start, static_cast<std::uint16_t>((size & kMaxShortSize) | 0x8000));
      w.PokeShort(start + kShortSize, static_cast<std::uint16_t>(size >> 15));
    }
    const std::span<const std::uint8_t> framed = w.Data().subspan(start);
    w.RS(Crc16(kCrcSeed, framed.data(), framed.size()));
    map_.push_back({handle, start - first_});
    out_ = std::move(w);
  }

  // R2007 and later: MS size, (R2010+) UMC bits of the handle stream, the streams, CRC-16.
  // One byte is kept for the UMC; a larger frame moves the object's bytes on.
  template <class T>
  [[gnu::flatten]] void AddSplit(T& object, Handle handle) {
    SplitWriter w(std::move(out_), strings_);
    const bool handle_bits = w.version >= Version::R2010;
    const std::size_t start = w.ByteSize();
    const std::size_t reserved = kShortSize + (handle_bits ? 1 : 0);
    w.SkipBytes(reserved);
    w.StartObject();
    Fields(w, object);
    w.Finish();
    w.Align();
    const std::size_t bits_at = start + reserved;
    const std::size_t size = w.ByteSize() - bits_at;
    if (size > kMaxObjectSize) ObjectTooLarge();
    std::uint8_t frame[kMaxFrame];
    std::size_t n = PutMs(frame, size);
    if (handle_bits) n += PutUmc(frame + n, 8 * std::uint64_t{size} - (w.HandlesAt() - 8 * std::uint64_t{bits_at}));
    if (n > reserved) w.OpenBytes(bits_at, n - reserved);
    w.PokeBytes(start, frame, n);
    const std::span<const std::uint8_t> framed = w.Data().subspan(start);
    w.RS(Crc16(kCrcSeed, framed.data(), framed.size()));
    map_.push_back({handle, start - first_});
    out_ = std::move(static_cast<BitWriter&>(w));
  }

  // Bytes the objects take so far.
  std::size_t Size() const { return out_.ByteSize() - first_; }
  std::vector<MapEntry>& Map() { return map_; }
  // The writer that holds the objects behind the room, for the parts that follow them.
  BitWriter& Writer() { return out_; }
  std::size_t Room() const { return first_; }

 private:
  static constexpr std::size_t kShortSize = 2;          // one MS word
  static constexpr std::size_t kMaxShortSize = 0x7FFF;  // what one word holds
  static constexpr std::size_t kMaxObjectSize = 0x3FFFFFFF;
  [[noreturn]] static void ObjectTooLarge();
  static constexpr std::size_t kMaxFrame = 4 + 10;  // two MS words and the longest UMC
  static std::size_t PutMs(std::uint8_t* at, std::size_t size) {
    if (size <= kMaxShortSize) {
      at[0] = static_cast<std::uint8_t>(size), at[1] = static_cast<std::uint8_t>(size >> 8);
      return kShortSize;
    }
    const std::size_t low = (size & kMaxShortSize) | 0x8000, high = size >> 15;
    at[0] = static_cast<std::uint8_t>(low), at[1] = static_cast<std::uint8_t>(low >> 8);
    at[2] = static_cast<std::uint8_t>(high), at[3] = static_cast<std::uint8_t>(high >> 8);
    return 2 * kShortSize;
  }
  static std::size_t PutUmc(std::uint8_t* at, std::uint64_t v) {
    std::size_t n = 0;
    for (; v >= 0x80; v >>= 7) at[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    at[n++] = static_cast<std::uint8_t>(v);
    return n;
  }

  BitWriter out_;
  BitWriter strings_;  // R2007+: the texts of the object being written
  std::size_t first_ = 0;  // where the first object starts
  std::vector<MapEntry> map_;
};

}  // namespace vx::drawing::dwg

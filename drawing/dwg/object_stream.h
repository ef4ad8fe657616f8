#pragma once
// The objects section being written: each object is framed as its size (MS), its bits and a
// CRC-16, and its position is noted for the object map. The objects are encoded straight
// into one buffer, behind room kept free for the parts of the file that precede them, so
// that the file can be completed around them without moving them.
#include <cstdint>
#include <utility>
#include <vector>

#include "drawing/dwg/bit_writer.h"

namespace vx::drawing::dwg {

struct MapEntry {
  Handle handle = 0;
  std::uint64_t offset = 0;  // from the start of the objects section
};

class ObjectStream {
 public:
  // expected_bytes: about what the objects will take (the buffer is reserved once); room:
  // bytes kept free in front of the first object.
  explicit ObjectStream(std::size_t expected_bytes = 0, std::size_t room = 0);

  // Encodes one object through its field list; its handle is in its prefix. The field list
  // runs on a writer local to this call and is compiled into it whole, so that the writer's
  // position stays in registers.
  template <class T>
  [[gnu::flatten]] void Add(T& object, Handle handle) {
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

  BitWriter out_;
  std::size_t first_ = 0;  // where the first object starts
  std::vector<MapEntry> map_;
};

}  // namespace vx::drawing::dwg

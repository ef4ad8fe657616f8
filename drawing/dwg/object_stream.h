#pragma once
// The objects section being written: each object is framed as its size (MS), its bits and a
// CRC-16, and its position is noted for the object map.
#include <cstdint>
#include <string>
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
  explicit ObjectStream(std::size_t expected_bytes = 0) { out_.reserve(expected_bytes); }

  // Encodes one object through its field list; its handle is in its prefix.
  template <class T>
  void Add(T& object, Handle handle) {
    scratch_.Clear();
    Fields(scratch_, object);
    Frame(handle);
  }

  const std::string& Bytes() const { return out_; }
  std::string& Bytes() { return out_; }
  std::vector<MapEntry>& Map() { return map_; }

 private:
  void Frame(Handle handle);

  BitWriter scratch_;
  std::string out_;
  std::vector<MapEntry> map_;
};

}  // namespace vx::drawing::dwg

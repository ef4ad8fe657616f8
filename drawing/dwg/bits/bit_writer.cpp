#include "drawing/dwg/bits/bit_writer.h"

#include <string>

#include "core/error.h"

namespace vx::drawing::dwg {

BitWriter::Buffer BitWriter::Grown(Buffer old, std::size_t keep, std::size_t need) {
  constexpr std::size_t kFirstCapacity = 256;
  std::size_t capacity = old.capacity < kFirstCapacity ? kFirstCapacity : old.capacity;
  while (capacity < need) capacity *= 2;
  // Not zeroed: the bytes past the position are never read before they are written, and
  // untouched pages of a large reservation take no memory.
  auto* data = new std::uint8_t[capacity];
  if (keep > 0) std::memcpy(data, old.data, keep);
  delete[] old.data;
  return {data, capacity};
}

void BitWriter::TextTooLong() { Fail("DWG writer: a text is longer than 65534 bytes"); }

void BitWriter::Unsupported(const char* what) {
  Fail(std::string("DWG writer: cannot write ") + what);
}

}  // namespace vx::drawing::dwg

#include "drawing/dwg/bits/bit_writer.h"

#include <string>

#include "core/error.h"
#include "drawing/dwg/bits/spare_buffer.h"

namespace vx::drawing::dwg {

BitWriter::Buffer BitWriter::Grown(Buffer old, std::size_t keep, std::size_t need) {
  constexpr std::size_t kFirstCapacity = 256;
  std::size_t capacity = old.capacity < kFirstCapacity ? kFirstCapacity : old.capacity;
  while (capacity < need) capacity *= 2;
  // A large buffer is the one a writer before left, when it is large enough: its pages are
  // the process's already, where a new one would be handed over page by page.
  Buffer grown{nullptr, 0};
  if (capacity >= kSpareFrom) {
    const SpareBuffer spare = TakeSpare(capacity);
    grown = {spare.data, spare.capacity};
  }
  // Not zeroed: the bytes past the position are never read before they are written, and
  // untouched pages of a large reservation take no memory.
  if (grown.data == nullptr) grown = {new std::uint8_t[capacity], capacity};
  if (keep > 0) std::memcpy(grown.data, old.data, keep);
  Drop(old);
  return grown;
}

void BitWriter::Drop(Buffer b) {
  if (b.data == nullptr) return;
  if (b.capacity >= kSpareFrom) return KeepSpare({b.data, b.capacity});
  delete[] b.data;
}

void BitWriter::TextTooLong() { Fail("DWG writer: a text is longer than 65534 bytes"); }

void BitWriter::Unsupported(const char* what) {
  Fail(std::string("DWG writer: cannot write ") + what);
}

}  // namespace vx::drawing::dwg

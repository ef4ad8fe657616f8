#include "drawing/dwg/bits/spare_buffer.h"

#include <mutex>
#include <utility>

namespace vx::drawing::dwg {

namespace {

struct Kept {
  std::mutex mutex;
  SpareBuffer buffer{nullptr, 0};
};

// Never destroyed: writers may end during the process's exit, after any static's destructor.
Kept& TheKept(SpareUse use) {
  static Kept* writer = new Kept;
  static Kept* file_bytes = new Kept;
  return use == SpareUse::kWriter ? *writer : *file_bytes;
}

}  // namespace

SpareBuffer TakeSpare(std::size_t size, SpareUse use) {
  Kept& k = TheKept(use);
  const std::lock_guard<std::mutex> lock(k.mutex);
  if (k.buffer.data == nullptr || k.buffer.capacity < size) return {nullptr, 0};
  return std::exchange(k.buffer, SpareBuffer{nullptr, 0});
}

void KeepSpare(SpareBuffer b, SpareUse use) {
  Kept& k = TheKept(use);
  {
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (b.capacity > k.buffer.capacity) std::swap(b, k.buffer);
  }
  delete[] b.data;  // the smaller of the two, outside the lock
}

}  // namespace vx::drawing::dwg

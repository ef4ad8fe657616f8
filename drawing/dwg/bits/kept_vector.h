#pragma once
// The large lists a read leaves (a decompressed section, the object map), kept for the next
// read of the process: the component lives in long-running hosts that open drawing after
// drawing, and a list of many megabytes freed to the system comes back as fresh pages, each
// zeroed by the kernel on first touch. Two lists of each type are kept, the largest given;
// they are handed out empty (their capacity stays). Thread-safe.
#include <array>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "drawing/dwg/bits/spare_buffer.h"

namespace vx::drawing::dwg {

namespace kept_detail {

inline constexpr std::size_t kKeptPerType = 2;

template <class T>
struct Kept {
  std::mutex mutex;
  std::array<std::vector<T>, kKeptPerType> lists;
};

// Never destroyed: reads may end during the process's exit, after any static's destructor.
template <class T>
Kept<T>& TheKept() {
  static Kept<T>* kept = new Kept<T>;
  return *kept;
}

}  // namespace kept_detail

// An empty list with room for `size` items: the smallest kept one that has it, else a new one
// (lists of less than kSpareFrom bytes are left to the allocator).
template <class T>
std::vector<T> TakeKeptVector(std::size_t size) {
  std::vector<T> out;
  if (size * sizeof(T) < kSpareFrom) return out;
  kept_detail::Kept<T>& k = kept_detail::TheKept<T>();
  const std::lock_guard<std::mutex> lock(k.mutex);
  std::vector<T>* best = nullptr;
  for (std::vector<T>& v : k.lists)
    if (v.capacity() >= size && (!best || v.capacity() < best->capacity())) best = &v;
  if (best) std::swap(out, *best);
  return out;
}

// Keeps the storage of `v` (its items are destroyed) in place of the smallest kept list, when
// larger; else `v` keeps it, for its owner to free.
template <class T>
void KeepVector(std::vector<T>&& v) {
  v.clear();
  if (v.capacity() * sizeof(T) < kSpareFrom) return;
  kept_detail::Kept<T>& k = kept_detail::TheKept<T>();
  std::vector<T> freed;
  {
    const std::lock_guard<std::mutex> lock(k.mutex);
    std::vector<T>* smallest = &k.lists[0];
    for (std::vector<T>& kept : k.lists)
      if (kept.capacity() < smallest->capacity()) smallest = &kept;
    if (v.capacity() > smallest->capacity()) {
      freed = std::move(*smallest);
      *smallest = std::move(v);
    }
  }
  // `freed` goes back to the system outside the lock.
}

}  // namespace vx::drawing::dwg

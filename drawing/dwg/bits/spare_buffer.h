#pragma once
// The large byte buffer a writer leaves, kept for the next one of the process. The component
// lives in long-running hosts that save drawing after drawing: a buffer of many megabytes
// freed to the system comes back as fresh pages, each zeroed by the kernel on first touch,
// which costs about as much as writing the bytes. One buffer is kept, the largest given; its
// contents are stale and it is handed out unzeroed (its taker writes before it reads).
// Thread-safe.
#include <cstddef>
#include <cstdint>

namespace vx::drawing::dwg {

// Buffers smaller than this are left to the allocator, which recycles them well.
inline constexpr std::size_t kSpareFrom = std::size_t{1} << 20;

struct SpareBuffer {
  std::uint8_t* data;  // from new std::uint8_t[capacity]; nullptr: none
  std::size_t capacity;
};

// Who a buffer is kept for: one is kept for each (a host that opens and saves in turn keeps
// both buffers).
enum class SpareUse { kWriter, kFileBytes };

// The kept buffer if it holds at least `size` bytes, now the caller's; else {nullptr, 0}.
SpareBuffer TakeSpare(std::size_t size, SpareUse use = SpareUse::kWriter);
// Takes ownership of `b` (allocated with new[]): kept if larger than the kept one, which is
// then freed, else freed.
void KeepSpare(SpareBuffer b, SpareUse use = SpareUse::kWriter);

}  // namespace vx::drawing::dwg

/*
 * Turns RGB colours into standard indices by an exhaustive search of the stored table, and runs
 * that search over a whole palette so that later lookups read one array entry.
 */
#include "drawing/model/aci.h"

namespace vx::drawing {
namespace {

std::int32_t Channel(std::int32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

}  // namespace

std::int32_t NearestAci(std::int32_t rgb) {
  const Palette& standard = StoredPalette();
  std::int32_t best = kFirstAci;
  std::int64_t best_distance = -1;
  for (std::int32_t i = kFirstAci; i <= kLastAci; ++i) {
    std::int64_t d = 0;
    for (int shift : {0, 8, 16}) {
      std::int64_t c = Channel(rgb, shift) - Channel(standard[static_cast<std::size_t>(i)], shift);
      d += c * c;
    }
    // Strictly less keeps the earlier of equal entries: pure red is at 1 and 10, and 1 wins.
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

std::array<std::int16_t, 256> AciTable(const Palette& palette) {
  std::array<std::int16_t, 256> table{};
  const Palette& standard = StoredPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Without this test entry 10, also pure red, would become 1.
    const bool same = i >= kFirstAci && i <= kLastAci && palette[i] == standard[i];
    table[i] = static_cast<std::int16_t>(same ? static_cast<std::int32_t>(i) : NearestAci(palette[i]));
  }
  return table;
}

}  // namespace vx::drawing

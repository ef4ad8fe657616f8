#pragma once
// Standard colour indices (ACI) of DWG and DXF files. R2000 files carry no true colour, so an
// RGB colour is written as the index whose colour in the standard table (StoredPalette()
// entries 1 to 255) is nearest to it: least squared distance in RGB, the lowest index on a tie.
// 0 (by block) and 256 (by layer) are not colours and pass through unchanged.
#include <array>
#include <cstdint>

#include "drawing/model/document.h"

namespace vx::drawing {

inline constexpr std::int32_t kFirstAci = 1;
inline constexpr std::int32_t kLastAci = 255;

// The nearest standard index to an RGB colour (red in the low byte).
std::int32_t NearestAci(std::int32_t rgb);

// Standard index for each palette index of a document: entry i is the index nearest to
// palette[i], or i itself when palette[i] is the standard colour i (the standard table holds
// some colours twice, and an index read from a file keeps its number). Built once per file.
std::array<std::int16_t, 256> AciTable(const Palette& palette);

// The standard index of an entity or layer colour: by block and by layer pass through; a
// palette index names an RGB colour of the palette; anything else is by layer.
inline std::int32_t AciOf(std::int32_t color, const std::array<std::int16_t, 256>& table) {
  if (color == kColorByBlock || color == kColorByLayer) return color;
  if (color < 0 || color > 255) return kColorByLayer;
  return table[static_cast<std::size_t>(color)];
}

}  // namespace vx::drawing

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

// The standard index of a colour index: by block and by layer pass through; a standard
// index (`standard`: read from a file) stands as it is; a palette index names an RGB colour of
// the palette, written as its entry in `table`; anything else is by layer.
inline std::int32_t AciOf(std::int32_t color, bool standard, const std::array<std::int16_t, 256>& table) {
  if (color == kColorByBlock || color == kColorByLayer) return color;
  if (color < 0 || color > 255) return kColorByLayer;
  return standard ? color : table[static_cast<std::size_t>(color)];
}

// The standard index a colour is written as, in a file that holds no true colours: its own
// index (AciOf); a true colour from a file that comes without an index of its own (by layer
// or by block beside it) as the index nearest to the true colour.
inline std::int32_t ColorAci(std::int32_t color, bool standard, std::int32_t true_color,
                             const std::array<std::int16_t, 256>& table) {
  if (standard && true_color != kNoTrueColor && (color == kColorByLayer || color == kColorByBlock))
    return NearestAci(true_color);
  return AciOf(color, standard, table);
}

// The standard indices of an entity's colour and of its fill colour.
inline std::int32_t EntityAci(const Entity& e, const std::array<std::int16_t, 256>& table) {
  return ColorAci(e.color, e.standard_colors, e.true_color, table);
}
inline std::int32_t FillAci(const Entity& e, const std::array<std::int16_t, 256>& table) {
  return ColorAci(e.fill_color, e.standard_colors, kNoTrueColor, table);
}

// The standard index a layer is written with: layers always hold standard indices; one that
// is no colour (by layer, by block, out of range) is written as 7.
inline std::int32_t LayerAci(const Layer& layer) {
  constexpr std::int32_t kDefaultLayerAci = 7;
  std::int32_t c = layer.color < 0 ? -layer.color : layer.color;
  return c >= kFirstAci && c <= kLastAci ? c : kDefaultLayerAci;
}

}  // namespace vx::drawing

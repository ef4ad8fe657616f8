#pragma once
// How entities look in a picture: the RGB colour of a palette index (by layer, by block, a
// file's true colour), the dash pattern of a line style code, and the contrast rule against
// the background.
#include <cstdint>

#include "drawing/model/document.h"
#include "drawing/render/view.h"

namespace vx::drawing {

// The colour drawn on `background` for those that would vanish on it: black on light
// backgrounds, white on dark ones.
std::int32_t ContrastColor(std::int32_t background);

// `rgb` as drawn on `background`: a colour equal to the background becomes the contrast
// colour (white entities on white, black ones on black, the way CAD programs flip colour 7).
std::int32_t VisibleColor(std::int32_t rgb, std::int32_t background);

// A colour as an entity holds it: an index of the document's palette or, `standard`, of the
// standard colour table, and a true colour from a file (kNoTrueColor: none).
struct ColorRef {
  std::int32_t index;
  bool standard;
  std::int32_t true_color;
};

// The RGB of a colour: 1..255 the entry of the document's palette, or of the standard table
// for a standard index; by layer (256) the layer's colour (layers hold standard indices); by
// block (0) `by_block` (the colour of the insert being drawn, or the contrast colour at the
// top of the drawing). A true colour >= 0 wins over the index. Indices outside the table
// draw in `fallback`.
std::int32_t ResolveColor(const Document& doc, const ColorRef& color, const Layer& layer, std::int32_t by_block,
                          std::int32_t fallback);

// The dash pattern of a line style code (0..5 the engine's styles, codes from
// kFirstFileLineStyle the document's file linetypes) in drawing units, scaled by the
// document's linetype scale times `entity_scale` (the entity's own). Solid (no lengths) for a solid line, for unknown codes, for
// patterns without gaps and for patterns whose period is shorter than `shortest_period`
// (they would blur into a solid line on the picture). A dash shorter than `shortest_dash` (a
// pixel) is a dot, its length given to the gap after it: drawn at its length it would leave
// no ink, and a pattern of such dashes (complex linetypes whose shapes stand in the gaps) would
// make its line vanish.
ViewDash DashOf(const Document& doc, std::int32_t code, double shortest_period, double entity_scale = 1,
                double shortest_dash = 0);

// A dash pattern written as CAD linetypes hold it (positive dash, negative gap, 0 dot) in
// the view's form: dash, gap, dash, gap ... starting with a dash, and the offset that keeps
// the pattern's own start.
ViewDash DashFromLinetype(std::span<const double> lengths, double scale);

// The document's linetype scale: the text setting as a number; 1 when empty, not a positive
// number, or not finite.
double LinetypeScale(const Document& doc);

}  // namespace vx::drawing

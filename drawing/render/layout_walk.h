#pragma once
// The walk over a layout of paper space for its picture: the entities drawn on the sheet, then
// model space as each viewport shows it (placed, scaled and turned by the viewport's view,
// clipped to its rectangle, the layers frozen in it left out).
#include <cstdint>

#include "drawing/model/document.h"
#include "drawing/render/walk.h"

namespace vx::drawing {

// Where a viewport puts model space on paper: model (x, y) to paper coordinates.
Affine ViewportMap(const ViewportGeom& v);

// The sheet's rectangle: the paper (the layout's limits) of a layout with a paper size, else
// its own viewport's (the first); empty for a layout with neither.
ViewBox SheetOf(const Layout& layout);

ViewReport WalkLayout(const Document& doc, const Layout& layout, std::int32_t background, ShapeSink& sink);

// The layout of that name (without case), or null.
const Layout* FindLayout(const Document& doc, std::string_view name);

}  // namespace vx::drawing

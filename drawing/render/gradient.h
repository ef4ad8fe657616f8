#pragma once
// Gradient fills: a hatch's blend of colours laid over its area. The kinds of CAD files (LINEAR,
// CYLINDER, SPHERICAL, HEMISPHERICAL, CURVED and their INV... inverses) become one linear or
// radial gradient with a few colour stops, which SVG and Cairo draw as they are; a back end
// without gradients (GDI) paints the bands of GradientBands inside the area.
//
// The geometry follows the area's box in the gradient's frame (u along the angle, v a quarter
// turn on): LINEAR runs from the first colour at the box's low u side to the second at its
// high side; CYLINDER has the second colour along the middle line and the first at both sides;
// CURVED runs across (along v) from the first colour at the top to the second at the bottom
// along a quarter circle's profile; SPHERICAL is radial from the second colour at the box's
// centre to the first at its corners; HEMISPHERICAL the same from the middle of the bottom
// side. The inverses swap the colours. The shift (0 to 1) moves the centre a quarter of the box
// towards its low u, high v corner (up and left at angle 0), as CAD programs' "not centred"
// gradients are.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/render/view.h"

namespace vx::drawing {

// The second colour of a one-colour gradient: the colour darkened towards black for a tint
// below 0.5 (0: black), lightened towards white above it (1: white).
std::int32_t TintedColor(std::int32_t rgb, double tint);

// The gradient of kind `name` (unknown names are LINEAR) at `angle` (radians) with `shift`,
// from `first` to `second` (RGB, red in the low byte), over the area whose flattened loops
// hold `points` (drawing units).
ViewGradient MakeGradient(std::string_view name, double angle, double shift, std::int32_t first, std::int32_t second,
                          std::span<const ViewPoint> points);

// The colour of the gradient at `offset` along it (0 to 1; beyond, the end colours).
std::int32_t GradientColorAt(const ViewGradient& g, double offset);

// The colour of the gradient at a point of the drawing.
std::int32_t GradientColorAt(const ViewGradient& g, const ViewPoint& p);

// One band of a gradient painted without gradients: a closed polygon (drawing units) in one
// colour. Bands are painted in order, each over the ones before.
struct GradientBand {
  std::vector<ViewPoint> polygon;
  std::int32_t rgb = 0;
};

// The gradient as `count` bands (at least 2) that together cover `box`: strips across a linear
// gradient, discs (polygons of `sides` sides) from the outermost in for a radial one.
std::vector<GradientBand> GradientBands(const ViewGradient& g, const ViewBox& box, int count, int sides = 64);

}  // namespace vx::drawing

#pragma once
// Hatch pattern lines: families of parallel lines through the drawing's origin, clipped to
// an area (even-odd rule over all its loops) into segments.
#include <span>
#include <string_view>
#include <vector>

#include "drawing/render/view.h"

namespace vx::drawing {

// The line families of a hatch pattern: angles in degrees (relative to the hatch angle).
struct HatchFamilies {
  std::string_view name;
  std::vector<double> angles_degrees;
};

// The families of a named pattern (case-insensitive). The engine's patterns: LINE one family
// at 0, ANSI31 one at 45, NET two at 0 and 90, ANSI37 two at 45 and 135; SOLID none. Any
// other name draws as ANSI31 does.
const HatchFamilies& FamiliesOf(std::string_view pattern_name);

// Line spacing of a named pattern when the drawing gives none (the engine's fill patterns).
inline constexpr double kDefaultHatchSpacing = 3.0;

// Appends to `segments` (two points per segment) the lines at `angle_degrees` spaced
// `spacing` apart (the line through the origin among them), clipped to the area of `loops`
// (ranges of `points`, each loop implicitly closed).
void ClipHatchLines(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                    double angle_degrees, double spacing, std::vector<ViewPoint>& segments);

}  // namespace vx::drawing

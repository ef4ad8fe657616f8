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

// One family of a pattern's lines, as a file's pattern data gives it (drawing units, the hatch's
// angle and scale applied): the lines at `angle` (radians) through base + k offset for every
// whole k, each dashed from base + k offset on by `dashes` (a positive length a dash, a negative
// one a gap, 0 a dot; none: a solid line).
struct HatchLineFamily {
  double angle = 0;
  ViewPoint base, offset;
  std::span<const double> dashes;
};

// How dense pattern lines may be drawn, in drawing units: lines closer than `spacing` are
// thinned to every second, third ... line (the others stay where the pattern puts them); a
// dash pattern shorter than `dash_period` draws solid; a dot is drawn `dot` long.
struct HatchDensity {
  double spacing = 0, dash_period = 0, dot = 0;
};

// Appends to `segments` (two points per segment) the family's lines and dashes clipped to the
// area of `loops` (even-odd rule).
void ClipPatternLines(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                      const HatchLineFamily& family, const HatchDensity& density, std::vector<ViewPoint>& segments);

}  // namespace vx::drawing

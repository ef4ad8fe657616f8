#pragma once
// A hatch as CAD files hold it: boundary loops (polyline paths with bulges, or edges: lines,
// circular and elliptic arcs, splines), the pattern with its definition lines, and seed
// points. Everything lies in the drawing's x-y plane at the hatch's elevation (readers turn a
// hatch seen along another extrusion into this plane); angles are in radians.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx::drawing {

struct HatchPoint {
  double x = 0, y = 0;
  friend bool operator==(const HatchPoint&, const HatchPoint&) = default;
};

// The edges of an edge loop. A clockwise arc or elliptic arc (ccw false) measures its angles
// clockwise, as the files do: its point at angle t is the counter-clockwise one at -t.
struct HatchLineEdge {
  HatchPoint start, end;
  friend bool operator==(const HatchLineEdge&, const HatchLineEdge&) = default;
};
struct HatchArcEdge {
  HatchPoint center;
  double radius = 0, start_angle = 0, end_angle = 0;
  bool ccw = true;
  friend bool operator==(const HatchArcEdge&, const HatchArcEdge&) = default;
};
// centre + cos t * major_axis + sin t * ratio * (major_axis turned a quarter); start and end
// are the parameters t.
struct HatchEllipseEdge {
  HatchPoint center, major_axis;  // the end of the major axis, relative to the centre
  double ratio = 1, start_angle = 0, end_angle = 0;
  bool ccw = true;
  friend bool operator==(const HatchEllipseEdge&, const HatchEllipseEdge&) = default;
};
// A B-spline: its knots and control points (with a weight each when rational), and the fit
// points and end tangents a file may add.
struct HatchSplineEdge {
  std::int32_t degree = 3;
  bool rational = false, periodic = false;
  std::vector<double> knots;
  std::vector<HatchPoint> control_points;
  std::vector<double> weights;  // one per control point when rational, else empty
  std::vector<HatchPoint> fit_points;
  HatchPoint start_tangent, end_tangent;
  friend bool operator==(const HatchSplineEdge&, const HatchSplineEdge&) = default;
};
using HatchEdge = std::variant<HatchLineEdge, HatchArcEdge, HatchEllipseEdge, HatchSplineEdge>;

// Loop flags, as the files write them (DXF 92).
inline constexpr std::uint32_t kLoopExternal = 1;
inline constexpr std::uint32_t kLoopPolyline = 2;
inline constexpr std::uint32_t kLoopDerived = 4;
inline constexpr std::uint32_t kLoopTextbox = 8;
inline constexpr std::uint32_t kLoopOutermost = 16;

// A vertex of a polyline loop with the bulge of the segment that starts at it (the tangent of
// a quarter of the segment's arc angle; negative turns clockwise).
struct HatchVertex {
  double x = 0, y = 0, bulge = 0;
  friend bool operator==(const HatchVertex&, const HatchVertex&) = default;
};

struct HatchLoop {
  std::uint32_t flags = kLoopExternal | kLoopPolyline;
  std::vector<HatchVertex> vertices;  // a polyline loop: its vertices, closed round
  std::vector<HatchEdge> edges;       // an edge loop: its edges in order

  bool IsPolyline() const { return (flags & kLoopPolyline) != 0; }
  friend bool operator==(const HatchLoop&, const HatchLoop&) = default;
};

// A family of parallel pattern lines: the line through `base` at `angle` (the hatch's angle
// included), repeated every `offset`; dashes along it (positive a dash, negative a gap, 0 a
// dot; none: a continuous line). Lengths are in drawing units, the hatch's scale applied.
struct HatchPatternLine {
  double angle = 0;
  HatchPoint base, offset;
  std::vector<double> dashes;
  friend bool operator==(const HatchPatternLine&, const HatchPatternLine&) = default;
};

enum class HatchPatternType : std::uint8_t { kUserDefined = 0, kPredefined = 1, kCustom = 2 };

// The pattern: its name, solid or lines, and the angle and scale its lines were made with.
struct HatchPattern {
  std::string name = "SOLID";
  bool solid = true;
  HatchPatternType type = HatchPatternType::kPredefined;
  double angle = 0, scale = 1;
  bool double_hatch = false;  // a user-defined pattern crossed by itself at 90 degrees
  std::vector<HatchPatternLine> lines;
  friend bool operator==(const HatchPattern&, const HatchPattern&) = default;
};

// A colour of a gradient fill: a standard colour index (by layer 256, by block 0) and the RGB
// of a true colour when the file gave one (red in the low byte; -1 none), at its place
// `value` along the gradient (files write 0 and 1).
struct HatchGradientColor {
  double value = 0;
  std::int32_t index = 7;
  std::int32_t true_color = -1;
  friend bool operator==(const HatchGradientColor&, const HatchGradientColor&) = default;
};

// A gradient fill (DXF 450 to 470, DWG from R2004): the hatch's area is filled with a blend
// of its colours rather than its pattern. `name` is the kind as files name it (LINEAR,
// CYLINDER, INVCYLINDER, SPHERICAL, INVSPHERICAL, HEMISPHERICAL, INVHEMISPHERICAL, CURVED,
// INVCURVED); angle in radians; shift 0 centred to 1 shifted; a one-colour gradient blends
// its colour with the shade or tint `tint` gives (0 black, 1 white).
struct HatchGradient {
  bool on = false;
  std::string name;
  double angle = 0, shift = 0, tint = 0;
  bool single_color = false;
  std::vector<HatchGradientColor> colors;
  friend bool operator==(const HatchGradient&, const HatchGradient&) = default;
};

// Which areas are filled when loops lie inside each other (DXF 75).
enum class HatchStyle : std::uint8_t { kOddParity = 0, kOutermost = 1, kEntireArea = 2 };

struct HatchGeom {
  std::vector<HatchLoop> loops;
  HatchPattern pattern;
  HatchStyle style = HatchStyle::kOddParity;
  double elevation = 0;
  double pixel_size = 0;  // kept for loops flagged derived (files store it for them)
  std::vector<HatchPoint> seeds;
  HatchGradient gradient;
  friend bool operator==(const HatchGeom&, const HatchGeom&) = default;
};

}  // namespace vx::drawing

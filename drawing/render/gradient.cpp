/*
 * Turns a named gradient and the points of an area into an axis with colour stops, and reads
 * colours off it. MakeGradient measures the area in a frame turned by the gradient's angle and
 * places the axis there. GradientColorAt maps a point to an offset along that axis, or to its
 * distance from the start for radial kinds, and blends the stops around it. GradientBands cuts a
 * box into polygons of one colour each by the same lookup; radial ones overlap, so they must be
 * painted in the order given.
 */
#include "drawing/render/gradient.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ascii.h"
#include "drawing/model/geometry.h"

namespace vx::drawing {

namespace {

enum class Shape : std::uint8_t { kLinear, kCylinder, kCurved, kSpherical, kHemispherical };

struct KindEntry {
  std::string_view name;
  Shape shape;
  bool inverse;
};

constexpr KindEntry kKinds[] = {
    {"LINEAR", Shape::kLinear, false},
    {"CYLINDER", Shape::kCylinder, false},
    {"INVCYLINDER", Shape::kCylinder, true},
    {"CURVED", Shape::kCurved, false},
    {"INVCURVED", Shape::kCurved, true},
    {"SPHERICAL", Shape::kSpherical, false},
    {"INVSPHERICAL", Shape::kSpherical, true},
    {"HEMISPHERICAL", Shape::kHemispherical, false},
    {"INVHEMISPHERICAL", Shape::kHemispherical, true},
};

// The lookup ignores ASCII case. An unknown or empty name gives the first entry of the table, so
// LINEAR has to stay there.
const KindEntry& KindOf(std::string_view name) {
  const std::string upper = UpperAscii(name);
  for (const KindEntry& k : kKinds)
    if (upper == k.name) return k;
  return kKinds[0];
}

// How far the shift moves the centre, as a share of the box's size along each axis.
constexpr double kShiftShare = 0.25;
// Stops along the quarter circle of a curved gradient.
constexpr int kCurvedStops = 8;
// Shade and tint of a one-colour gradient: tint 0.5 is the colour itself.
constexpr double kPlainTint = 0.5;

std::int32_t Channel(std::int32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

// Mixes each 8-bit channel on its own and rounds it: black to white at 0.5 gives 127.5, stored as
// 128. Clamping keeps a t outside 0 to 1 from spilling into the neighbouring channel.
std::int32_t Blend(std::int32_t a, std::int32_t b, double t) {
  std::int32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const double c = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
    out |= static_cast<std::int32_t>(std::lround(std::clamp(c, 0.0, 255.0))) << shift;
  }
  return out;
}

ViewPoint At(const ViewPoint& u, const ViewPoint& v, double a, double b) {
  return {a * u.x + b * v.x, a * u.y + b * v.y};
}

}  // namespace

// Tint 0 gives black and 1 gives white. 0.25 lies halfway from black to the colour, 0.75 halfway
// from the colour to white; a tint that is not finite leaves the colour as it is.
std::int32_t TintedColor(std::int32_t rgb, double tint) {
  if (!std::isfinite(tint)) tint = kPlainTint;
  tint = std::clamp(tint, 0.0, 1.0);
  if (tint < kPlainTint) return Blend(kRgbBlack, rgb, tint / kPlainTint);
  return Blend(rgb, kRgbWhite, (tint - kPlainTint) / (1 - kPlainTint));
}

ViewGradient MakeGradient(std::string_view name, double angle, double shift, std::int32_t first, std::int32_t second,
                          std::span<const ViewPoint> points) {
  const KindEntry& kind = KindOf(name);
  if (kind.inverse) std::swap(first, second);
  if (!std::isfinite(angle)) angle = 0;
  shift = std::isfinite(shift) ? std::clamp(shift, 0.0, 1.0) : 0.0;
  // The area's box in the gradient's frame.
  const ViewPoint u{std::cos(angle), std::sin(angle)}, v{-u.y, u.x};
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  bool any = false;
  for (const ViewPoint& p : points) {
    const double a = p.x * u.x + p.y * u.y, b = p.x * v.x + p.y * v.y;
    if (!std::isfinite(a) || !std::isfinite(b)) continue;
    // The first usable point seeds the box, so the zeros it starts with never widen it. With no
    // usable point the axis has no length, which the colour lookup and the bands both handle.
    if (!any) u0 = u1 = a, v0 = v1 = b;
    u0 = std::min(u0, a), u1 = std::max(u1, a), v0 = std::min(v0, b), v1 = std::max(v1, b);
    any = true;
  }
  const double hu = (u1 - u0) / 2, hv = (v1 - v0) / 2;
  // A full shift moves the centre by a quarter of the box: for u from 0 to 100 it falls at 25,
  // which makes mid 0.25.
  const double cu = (u0 + u1) / 2 - shift * kShiftShare * (u1 - u0);
  const double cv = (v0 + v1) / 2 + shift * kShiftShare * (v1 - v0);
  // Where the centre falls along the box, for the stops of the linear kinds.
  const double mid = u1 > u0 ? (cu - u0) / (u1 - u0) : 0.5;

  ViewGradient g;
  switch (kind.shape) {
    case Shape::kLinear:
      g.start = At(u, v, u0, cv), g.end = At(u, v, u1, cv);
      g.stops = {{0, first}, {mid, Blend(first, second, 0.5)}, {1, second}};
      break;
    case Shape::kCylinder:
      g.start = At(u, v, u0, cv), g.end = At(u, v, u1, cv);
      g.stops = {{0, first}, {mid, second}, {1, first}};
      break;
    case Shape::kCurved:
      // Across the box from its top (first colour) to its bottom (second), the blend rising
      // along a quarter circle: slowly at the top, fast towards the bottom.
      g.start = At(u, v, cu, v1), g.end = At(u, v, cu, v0);
      for (int k = 0; k <= kCurvedStops; ++k) {
        const double t = static_cast<double>(k) / kCurvedStops;
        // Halfway down, at t 0.5, the blend is 1 - sqrt(0.75), about 0.13.
        g.stops.push_back({t, Blend(first, second, 1 - std::sqrt(std::max(0.0, 1 - t * t)))});
      }
      break;
    case Shape::kSpherical:
      g.radial = true;
      g.start = At(u, v, cu, cv);
      // The radius is half the box's diagonal, so an unshifted circle passes through the corners;
      // with a shift, corners beyond it take the first colour.
      g.end = At(u, v, cu + std::max(std::hypot(hu, hv), 0.0), cv);
      g.stops = {{0, second}, {1, first}};
      break;
    case Shape::kHemispherical:
      g.radial = true;
      g.start = At(u, v, cu, v0);
      g.end = At(u, v, cu + std::hypot(hu, 2 * hv), v0);
      g.stops = {{0, second}, {1, first}};
      break;
  }
  return g;
}

std::int32_t GradientColorAt(const ViewGradient& g, double offset) {
  if (g.stops.empty()) return kRgbBlack;
  // Negated so that an offset that is not a number also ends here, with the first stop's colour.
  if (!(offset > g.stops.front().offset)) return g.stops.front().rgb;
  for (std::size_t k = 1; k < g.stops.size(); ++k) {
    const ViewGradientStop &a = g.stops[k - 1], &b = g.stops[k];
    if (offset <= b.offset) return b.offset > a.offset ? Blend(a.rgb, b.rgb, (offset - a.offset) / (b.offset - a.offset)) : b.rgb;
  }
  return g.stops.back().rgb;
}

std::int32_t GradientColorAt(const ViewGradient& g, const ViewPoint& p) {
  const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0)) return GradientColorAt(g, 0.0);
  const double px = p.x - g.start.x, py = p.y - g.start.y;
  // For an axis from (0, 0) to (10, 0), the point (5, 3) has offset 0.5 on a linear gradient, its
  // distance from the axis being ignored, and sqrt(34 / 100), about 0.58, on a radial one.
  const double offset = g.radial ? std::sqrt((px * px + py * py) / length2) : (px * dx + py * dy) / length2;
  return GradientColorAt(g, offset);
}

std::vector<GradientBand> GradientBands(const ViewGradient& g, const ViewBox& box, int count, int sides) {
  std::vector<GradientBand> bands;
  if (box.empty) return bands;
  count = std::max(count, 2);
  sides = std::max(sides, 8);
  const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
  const double length = std::hypot(dx, dy);
  const std::array<ViewPoint, 4> corners{ViewPoint{box.min_x, box.min_y}, ViewPoint{box.max_x, box.min_y},
                                         ViewPoint{box.max_x, box.max_y}, ViewPoint{box.min_x, box.max_y}};
  if (!(length > 0) || !std::isfinite(length)) {
    bands.push_back({{corners.begin(), corners.end()}, GradientColorAt(g, 0.0)});
    return bands;
  }
  // The offsets the box reaches: bands cover them, from the gradient's own range outwards.
  double lo = 0, hi = 0;
  bool first = true;
  for (const ViewPoint& c : corners) {
    const double px = c.x - g.start.x, py = c.y - g.start.y;
    // The largest offset in a box is reached at a corner, so four are enough. Offsets may pass 0
    // or 1, where the lookup gives an end colour.
    const double t = g.radial ? std::hypot(px, py) / length : (px * dx + py * dy) / (length * length);
    lo = first ? t : std::min(lo, t), hi = first ? t : std::max(hi, t);
    first = false;
  }
  if (g.radial) {
    // Discs from the outermost in, each as wide as one band of the gradient's range.
    lo = 0;
    for (int k = count; k >= 1; --k) {
      const double t = hi * k / count;
      GradientBand band;
      // Sampled at the middle of the ring left visible once the next smaller disc is painted over:
      // with hi 1 and count 4, the outermost disc takes the colour at 0.875.
      band.rgb = GradientColorAt(g, t - hi / (2.0 * count));
      // The polygon reaches out to the circle at its corners' middle: it holds the whole disc.
      const double r = t * length / std::cos(kPi / sides);
      for (int s = 0; s < sides; ++s) {
        const double a = 2 * kPi * s / sides;
        band.polygon.push_back({g.start.x + r * std::cos(a), g.start.y + r * std::sin(a)});
      }
      bands.push_back(std::move(band));
    }
    return bands;
  }
  // Strips across the axis, each reaching past the box on both sides.
  const ViewPoint along{dx / length, dy / length}, across{-along.y, along.x};
  const double reach = std::hypot(box.max_x - box.min_x, box.max_y - box.min_y) + length;
  const double step = (hi - lo) / count;
  for (int k = 0; k < count; ++k) {
    // Neighbours work out their shared edge with the same expression, so no gap opens between
    // them; the last strip ends at hi itself, whatever the rounding of step.
    const double t0 = lo + step * k, t1 = k + 1 == count ? hi : lo + step * (k + 1);
    const ViewPoint a{g.start.x + dx * t0, g.start.y + dy * t0}, b{g.start.x + dx * t1, g.start.y + dy * t1};
    GradientBand band;
    band.rgb = GradientColorAt(g, (t0 + t1) / 2);
    band.polygon = {{a.x - across.x * reach, a.y - across.y * reach},
                    {b.x - across.x * reach, b.y - across.y * reach},
                    {b.x + across.x * reach, b.y + across.y * reach},
                    {a.x + across.x * reach, a.y + across.y * reach}};
    bands.push_back(std::move(band));
  }
  return bands;
}

}  // namespace vx::drawing

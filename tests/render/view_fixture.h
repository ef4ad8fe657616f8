#pragma once
// Documents for the view tests, made through the engine as the component makes them.
#include <cmath>
#include <vector>

#include "drawing/engine.h"
#include "drawing/render/view.h"

namespace vx::drawing::test {

inline Point P(double x, double y) { return Point{x, y, 0}; }

// The polylines of a view as point lists, in drawing order.
inline std::vector<std::vector<ViewPoint>> Lines(const ViewPrimitives& v) {
  std::vector<std::vector<ViewPoint>> out;
  for (const ViewPolyline& p : v.polylines) {
    auto pts = v.PointsOf(p.points);
    out.emplace_back(pts.begin(), pts.end());
  }
  return out;
}

// Area enclosed by a loop (shoelace formula), signed counter-clockwise positive.
inline double LoopArea(std::span<const ViewPoint> pts) {
  double twice = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const ViewPoint& a = pts[i];
    const ViewPoint& b = pts[(i + 1) % pts.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// Area of a fill under the even-odd rule for loops that nest (outer loops and holes).
inline double FillArea(const ViewPrimitives& v, const ViewFill& f) {
  double outer = 0;
  std::vector<double> areas;
  for (std::uint32_t i = 0; i < f.loops.count; ++i)
    areas.push_back(std::fabs(LoopArea(v.PointsOf(v.loops[f.loops.first + i]))));
  // Largest loop counts, the ones inside it are holes.
  std::sort(areas.rbegin(), areas.rend());
  for (std::size_t i = 0; i < areas.size(); ++i) outer += i == 0 ? areas[i] : -areas[i];
  return outer;
}

}  // namespace vx::drawing::test

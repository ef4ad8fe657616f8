#pragma once
// A polyline cut into the dashes of a pattern, for back ends that draw dashed lines piece by
// piece (the window's GDI painting, the thin lines of PNG pictures).
#include <cmath>
#include <span>

#include "drawing/render/view.h"

namespace vx::drawing {

// Walks the polyline `points` (closed: back to its first point) along `pattern`, whose
// lengths times `scale` are in the unit of the points: `dash(a, b)` for every piece of a dash
// (a dash that turns a corner comes in one piece a segment), `dot(p)` for every dot (a dash
// of length 0). The pattern starts `pattern.offset` in, at the first point, and runs on over
// the corners. A pattern without lengths (or none that add up) draws every segment whole.
template <class Dash, class Dot>
void WalkDashes(std::span<const ViewPoint> points, bool closed, const ViewDash& pattern, double scale, Dash&& dash,
                Dot&& dot) {
  const std::size_t n = points.size();
  if (n < 2) return;
  const std::size_t segments = closed && n > 2 ? n : n - 1;
  auto point = [&](std::size_t i) -> const ViewPoint& { return points[i % n]; };
  double period = 0;
  for (double l : pattern.lengths) period += std::fabs(l) * scale;
  if (!(period > 0) || !std::isfinite(period)) {
    for (std::size_t i = 0; i < segments; ++i) dash(point(i), point(i + 1));
    return;
  }
  const std::size_t count = pattern.lengths.size();
  std::size_t index = 0;  // even: a dash, odd: a gap
  double left = std::fabs(pattern.lengths[0]) * scale;
  // Moves to the next length of the pattern, drawing the dots (dashes of length 0) met.
  auto advance = [&](const ViewPoint& at) {
    for (std::size_t guard = 0; guard <= count; ++guard) {
      index = (index + 1) % count;
      left = std::fabs(pattern.lengths[index]) * scale;
      if (left > 0) return;
      if (index % 2 == 0) dot(at);
    }
  };
  double skip = std::fmod(pattern.offset * scale, period);
  if (skip < 0) skip += period;
  while (skip > 0) {
    if (skip < left) {
      left -= skip;
      break;
    }
    skip -= left;
    advance(point(0));
  }
  if (left == 0 && index % 2 == 0) {
    dot(point(0));
    advance(point(0));
  }
  for (std::size_t i = 0; i < segments; ++i) {
    ViewPoint a = point(i);
    const ViewPoint& b = point(i + 1);
    double remaining = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(remaining)) return;
    while (remaining > 0) {
      const double step = left < remaining ? left : remaining;
      const double share = step / remaining;
      const ViewPoint c{a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
      if (index % 2 == 0) dash(a, c);
      a = c;
      remaining -= step;
      left -= step;
      if (left <= 0) advance(a);
    }
  }
}

}  // namespace vx::drawing

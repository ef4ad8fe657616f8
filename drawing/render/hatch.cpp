#include "drawing/render/hatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/text_case.h"
#include "drawing/model/geometry.h"

namespace vx::drawing {

namespace {

// Most lines of one family a single area draws: more would take long and show nothing more
// (the view keeps hatch lines at least two pixels apart, so a picture never needs them).
constexpr double kMostHatchLines = 100000;

const std::vector<HatchFamilies>& Table() {
  static const std::vector<HatchFamilies> table{
      {"SOLID", {}},
      {"LINE", {0.0}},
      {"ANSI31", {45.0}},
      {"NET", {0.0, 90.0}},
      {"ANSI37", {45.0, 135.0}},
  };
  return table;
}

}  // namespace

const HatchFamilies& FamiliesOf(std::string_view pattern_name) {
  for (const HatchFamilies& f : Table()) {
    if (EqualsNoCase(f.name, pattern_name)) return f;
  }
  return Table()[2];
}

void ClipHatchLines(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                    double angle_degrees, double spacing, std::vector<ViewPoint>& segments) {
  if (!(spacing > 0) || !std::isfinite(spacing)) return;
  const double angle = angle_degrees * kPi / 180;
  HatchLineFamily family;
  family.angle = angle;
  family.offset = {-std::sin(angle) * spacing, std::cos(angle) * spacing};
  ClipPatternLines(points, loops, family, HatchDensity{}, segments);
}

void ClipPatternLines(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                      const HatchLineFamily& family, const HatchDensity& density, std::vector<ViewPoint>& segments) {
  // Direction of the lines and their normal; line k is the set n . p = level0 + k step.
  const ViewPoint dir{std::cos(family.angle), std::sin(family.angle)}, normal{-dir.y, dir.x};
  auto along = [&](const ViewPoint& p) { return p.x * dir.x + p.y * dir.y; };
  auto across = [&](const ViewPoint& p) { return p.x * normal.x + p.y * normal.y; };
  double step = across(family.offset), shift = along(family.offset);
  if (!(std::fabs(step) > 0) || !std::isfinite(step) || !std::isfinite(shift)) return;
  if (step < 0) step = -step, shift = -shift;  // the same lines, counted the other way
  const double level0 = across(family.base), along0 = along(family.base);
  if (!std::isfinite(level0) || !std::isfinite(along0)) return;
  // Lines too close together: every n-th of them.
  double every = 1;
  if (density.spacing > step) every = std::ceil(density.spacing / step);
  if (!(every <= kMostHatchLines * kMostHatchLines)) return;
  const double spacing = step * every;

  double period = 0;
  for (double d : family.dashes) period += std::fabs(d);
  const bool dashed = !family.dashes.empty() && std::isfinite(period) && period > 0 && period >= density.dash_period;

  double lo = 0, hi = 0;
  bool any = false;
  for (const ViewRange& loop : loops) {
    for (const ViewPoint& p : points.subspan(loop.first, loop.count)) {
      double a = across(p);
      if (!std::isfinite(a)) return;
      lo = any ? std::min(lo, a) : a;
      hi = any ? std::max(hi, a) : a;
      any = true;
    }
  }
  if (!any) return;
  const double first = std::ceil((lo - level0) / spacing), last = std::floor((hi - level0) / spacing);
  const double count = last - first + 1;
  if (!(count >= 1) || count > kMostHatchLines) return;
  auto point = [&](double t, double level) { return ViewPoint{dir.x * t + normal.x * level, dir.y * t + normal.y * level}; };
  std::vector<double> hits;
  for (std::int64_t line = 0; line < static_cast<std::int64_t>(count); ++line) {
    const double m = first + static_cast<double>(line);
    const double level = level0 + m * spacing;
    hits.clear();
    for (const ViewRange& loop : loops) {
      auto pts = points.subspan(loop.first, loop.count);
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const ViewPoint& p = pts[i];
        const ViewPoint& q = pts[(i + 1) % pts.size()];
        double a = across(p) - level, b = across(q) - level;
        // Half-open rule: an edge counts when its ends lie on different sides, a vertex on
        // the line belonging to the side above it, so crossings pair up.
        if ((a >= 0) == (b >= 0)) continue;
        double s = a / (a - b);
        hits.push_back(along(p) + (along(q) - along(p)) * s);
      }
    }
    std::sort(hits.begin(), hits.end());
    // Where the dashes of this line start: base + k offset, k = m every.
    const double dash_start = along0 + m * every * shift;
    for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
      const double from = hits[i], to = hits[i + 1];
      if (!(to > from)) continue;
      // A dash pattern repeated more often than lines are drawn in an area is drawn solid.
      if (!dashed || (to - from) / period > kMostHatchLines) {
        segments.push_back(point(from, level));
        segments.push_back(point(to, level));
        continue;
      }
      // Walk the dash pattern from the one `from` falls in.
      double phase = std::fmod(from - dash_start, period);
      if (phase < 0) phase += period;
      double t = from - phase;  // where the pattern round holding `from` began
      std::size_t k = 0;
      while (t < to) {
        const double d = family.dashes[k];
        const double end = t + std::fabs(d);
        if (d >= 0) {
          const double a = std::max(t, from), b = std::min(d == 0 ? t + density.dot : end, to);
          if (b > a || (d == 0 && t >= from)) {
            segments.push_back(point(a, level));
            segments.push_back(point(std::max(a, b), level));
          }
        }
        t = end;
        k = k + 1 == family.dashes.size() ? 0 : k + 1;
      }
    }
  }
}

}  // namespace vx::drawing

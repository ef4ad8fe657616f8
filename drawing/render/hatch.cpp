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
  double angle = angle_degrees * kPi / 180;
  // Direction of the lines and their normal; a line is the set n . p = k spacing.
  ViewPoint dir{std::cos(angle), std::sin(angle)}, normal{-dir.y, dir.x};
  auto along = [&](const ViewPoint& p) { return p.x * dir.x + p.y * dir.y; };
  auto across = [&](const ViewPoint& p) { return p.x * normal.x + p.y * normal.y; };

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
  double first = std::ceil(lo / spacing), last = std::floor(hi / spacing);
  double count = last - first + 1;
  if (!(count >= 1) || count > kMostHatchLines) return;
  std::vector<double> hits;
  for (std::int64_t line = 0; line < static_cast<std::int64_t>(count); ++line) {
    double level = (first + static_cast<double>(line)) * spacing;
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
    for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
      if (!(hits[i + 1] > hits[i])) continue;
      segments.push_back({dir.x * hits[i] + normal.x * level, dir.y * hits[i] + normal.y * level});
      segments.push_back({dir.x * hits[i + 1] + normal.x * level, dir.y * hits[i + 1] + normal.y * level});
    }
  }
}

}  // namespace vx::drawing

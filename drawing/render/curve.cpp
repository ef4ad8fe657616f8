#include "drawing/render/curve.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/geometry.h"

namespace vx::drawing {

ViewPoint Conic::At(double t) const {
  double k = std::cos(t), s = std::sin(t);
  return {center.x + u.x * k + v.x * s, center.y + u.y * k + v.y * s};
}

Conic Conic::Mapped(const Affine& m) const {
  return Conic{m.Apply(center), m.Turn(u), m.Turn(v), t0, sweep, m.Apply(end)};
}

double CounterClockwiseSweep(double start, double end) {
  double sweep = std::fmod(end - start, kTwoPi);
  if (!std::isfinite(sweep)) return 0;
  if (sweep <= 0) sweep += kTwoPi;
  return sweep;
}

Conic ArcConic(const ViewPoint& center, double radius, double start, double end) {
  Conic c{center, {radius, 0}, {0, radius}, start, CounterClockwiseSweep(start, end), {}};
  c.end = c.At(end);
  return c;
}

bool BulgeConic(const ViewPoint& p0, const ViewPoint& p1, double bulge, Conic& out) {
  // Bulges this small bend the segment by far less than any picture shows.
  constexpr double kStraightBulge = 1e-9;
  // Most segments are straight: known so before the chord's length is worked out.
  if (!(std::fabs(bulge) > kStraightBulge) || !std::isfinite(bulge)) return false;
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  double chord = std::hypot(dx, dy);
  if (!(chord > 0)) return false;
  // Centre: the chord's middle moved along its left normal by (1 - b^2) / (4 b) chords.
  double k = (1 - bulge * bulge) / (4 * bulge);
  ViewPoint center{(p0.x + p1.x) / 2 - k * dy, (p0.y + p1.y) / 2 + k * dx};
  double radius = std::hypot(p0.x - center.x, p0.y - center.y);
  out.center = center;
  out.u = {radius, 0};
  out.v = {0, radius};
  out.t0 = std::atan2(p0.y - center.y, p0.x - center.x);
  out.sweep = 4 * std::atan(bulge);
  out.end = p1;
  return true;
}

bool Path::Finite() const {
  auto ok = [](const ViewPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (!ok(start)) return false;
  for (const PathSegment& s : segments) {
    if (!ok(s.End())) return false;
    if (s.arc && (!ok(s.conic.center) || !ok(s.conic.u) || !ok(s.conic.v) ||
                  !std::isfinite(s.conic.t0) || !std::isfinite(s.conic.sweep)))
      return false;
  }
  return true;
}

namespace {

// Adds the points of the arc where x or y is extreme: where the derivative of
// u cos t + v sin t along that axis vanishes (t = atan2(v, u) and half a turn on).
void AddConicExtremes(const Conic& c, ViewBox& box) {
  double lo = std::min(c.t0, c.t0 + c.sweep), hi = std::max(c.t0, c.t0 + c.sweep);
  auto add_axis = [&](double ua, double va) {
    if (ua == 0 && va == 0) return;
    double t = std::atan2(va, ua);
    // Every t + k pi inside [lo, hi].
    double first = t + std::ceil((lo - t) / kPi) * kPi;
    for (int i = 0; i < 3; ++i) {
      double ti = first + i * kPi;
      if (ti > hi) break;
      ViewPoint p = c.At(ti);
      box.Add(p.x, p.y);
    }
  };
  add_axis(c.u.x, c.v.x);
  add_axis(c.u.y, c.v.y);
}

}  // namespace

void AddPathExtents(const Path& path, ViewBox& box) {
  box.Add(path.start.x, path.start.y);
  for (const PathSegment& s : path.segments) {
    ViewPoint e = s.End();
    box.Add(e.x, e.y);
    if (s.arc) AddConicExtremes(s.conic, box);
  }
}

int ChordCount(const Conic& c, double tolerance) {
  double radius = std::max(std::hypot(c.u.x, c.u.y), std::hypot(c.v.x, c.v.y));
  double turns = std::fabs(c.sweep) / kTwoPi;
  double most = std::ceil(turns * kMaxSegmentsPerTurn);
  // A chord of angle a strays r (1 - cos(a / 2)) from a circle of radius r.
  double step = (radius > tolerance && tolerance > 0) ? 2 * std::acos(1 - tolerance / radius) : kPi / 2;
  double n = std::ceil(std::fabs(c.sweep) / step);
  if (!std::isfinite(n)) n = most;
  return static_cast<int>(std::clamp(n, 1.0, std::max(most, 1.0)));
}

void FlattenPath(const Path& path, double tolerance, std::vector<ViewPoint>& out) {
  out.push_back(path.start);
  for (const PathSegment& s : path.segments) {
    if (s.arc) {
      int n = ChordCount(s.conic, tolerance);
      for (int i = 1; i < n; ++i) out.push_back(s.conic.At(s.conic.t0 + s.conic.sweep * i / n));
    }
    out.push_back(s.End());
  }
}

}  // namespace vx::drawing

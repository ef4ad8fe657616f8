#include "drawing/model/fill_hatch.h"

#include <cmath>
#include <vector>

#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/hatch_patterns.h"

namespace vx::drawing {

namespace {

// A sector's arc is written in segments of at most a quarter turn (a bulge of at most
// tan(pi / 8)), which every reader follows closely.
constexpr double kLongestSegment = kPi / 2;

HatchLoop SectorLoop(const ArcGeom& g) {
  HatchLoop loop;
  const double r = g.radius;
  auto at = [&](double a, double bulge) {
    return HatchVertex{g.center.x + r * std::cos(a), g.center.y + r * std::sin(a), bulge};
  };
  const double sweep = SweepOfAngles(g.start_angle, g.end_angle);
  if (sweep >= kTwoPi) {  // equal angles fill the whole disc: two half circles
    loop.vertices = {at(g.start_angle, 1.0), at(g.start_angle + kPi, 1.0)};
    return loop;
  }
  int segments = static_cast<int>(std::ceil(sweep / kLongestSegment - 1e-12));
  if (segments < 1) segments = 1;
  const double step = sweep / segments;
  loop.vertices.push_back({g.center.x, g.center.y, 0});
  for (int i = 0; i <= segments; ++i) loop.vertices.push_back(at(g.start_angle + step * i, i < segments ? std::tan(step / 4) : 0));
  return loop;
}

HatchLoop RectangleLoop(const RectangleGeom& g) {
  const Point& c = g.corner;
  const Point corners[4] = {c, Point{c.x + g.width, c.y, c.z}, Point{c.x + g.width, c.y + g.height, c.z},
                            Point{c.x, c.y + g.height, c.z}};
  HatchLoop loop;
  for (const Point& corner : corners) {
    const Point p = Rotated(corner, c, g.rotation);
    loop.vertices.push_back({p.x, p.y, 0});
  }
  return loop;
}

// The polygon of a polyline: its vertices with their bulges, without a last vertex that
// repeats the first (the loop closes by itself).
HatchLoop PolygonLoop(std::span<const Vertex> v) {
  if (v.size() > 1 && v.front().x == v.back().x && v.front().y == v.back().y) v = v.first(v.size() - 1);
  HatchLoop loop;
  for (const Vertex& p : v) loop.vertices.push_back({p.x, p.y, p.bulge});
  return loop;
}

}  // namespace

bool ArcIsPoint(const ArcGeom& arc) { return arc.radius == 0; }
bool CircleIsPoint(const CircleGeom& circle) { return circle.radius == 0; }

std::optional<HatchGeom> FillHatchOf(const Document& doc, const Entity& e) {
  if (e.fill_pattern == kNotFilled) return std::nullopt;
  HatchGeom h;
  if (const ArcGeom* arc = AsIf<ArcGeom>(&e.geometry)) {
    const ArcGeom g = NormalizedArc(*arc);
    if (ArcIsPoint(g)) return std::nullopt;
    h.loops.push_back(SectorLoop(g));
    h.elevation = g.center.z;
  } else if (const RectangleGeom* rect = AsIf<RectangleGeom>(&e.geometry)) {
    h.loops.push_back(RectangleLoop(*rect));
    h.elevation = rect->corner.z;
  } else if (const PolylineGeom* pline = AsIf<PolylineGeom>(&e.geometry)) {
    const std::span<const Vertex> v = doc.VerticesOf(pline->vertices);
    if (v.empty()) return std::nullopt;
    h.loops.push_back(PolygonLoop(v));
    h.elevation = v.front().z;
  } else {
    return std::nullopt;
  }
  if (CoversNoArea(h)) return std::nullopt;
  h.pattern = PatternOfFill(FillPatternOf(e.fill_pattern));
  h.seeds.push_back(InteriorPoint(h));
  return h;
}

}  // namespace vx::drawing

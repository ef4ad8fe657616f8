#include "drawing/model/geometry.h"

#include <cmath>

namespace vx::drawing {

Point Rotated(const Point& p, const Point& c, double angle) {
  double s = std::sin(angle), k = std::cos(angle);
  double dx = p.x - c.x, dy = p.y - c.y;
  return Point{c.x + dx * k - dy * s, c.y + dx * s + dy * k, p.z};
}

ArcGeom NormalizedArc(const ArcGeom& arc) {
  if (arc.radius >= 0) return arc;
  return ArcGeom{arc.center, -arc.radius, arc.start_angle + kPi, arc.end_angle + kPi};
}

EllipseGeom EllipseFromBox(const Point& center, double x_extent, double y_extent) {
  EllipseGeom e;
  e.center = center;
  e.x_extent = x_extent;
  e.y_extent = y_extent;
  double ax = std::fabs(x_extent) / 2, ay = std::fabs(y_extent) / 2;
  if (ax >= ay) {
    e.semi_major = ax;
    e.semi_minor = ay;
    e.rotation = 0;
  } else {
    e.semi_major = ay;
    e.semi_minor = ax;
    e.rotation = kPi / 2;
  }
  e.start_angle = 0;
  e.end_angle = kTwoPi;
  return e;
}

}  // namespace vx::drawing

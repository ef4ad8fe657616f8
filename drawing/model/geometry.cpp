/*
 * Plane geometry in closed form: turning points, rewriting arcs and ellipses with non-negative
 * sizes, splitting a 2x2 matrix and finding a bulge's circle. The functions share no state and
 * take angles in radians.
 */
#include "drawing/model/geometry.h"

#include <cmath>

namespace vx::drawing {

Point Rotated(const Point& p, const Point& c, double angle) {
  double s = std::sin(angle), k = std::cos(angle);
  double dx = p.x - c.x, dy = p.y - c.y;
  return Point{c.x + dx * k - dy * s, c.y + dx * s + dy * k, p.z};
}

// Angles are not reduced to one turn: radius -2 from 0 to pi/2 becomes radius 2 from pi to 3pi/2.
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
  // A 4 by 10 box gives 5 and 2 with rotation pi/2; equal extents keep rotation 0.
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

EllipseAxes DecomposeLinear(double a, double b, double c, double d) {
  double e = (a + d) / 2, f = (a - d) / 2, g = (c + b) / 2, h = (c - b) / 2;
  double q = std::hypot(e, h), r = std::hypot(f, g);
  double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
  EllipseAxes k;
  // Both q and r are lengths, so q + r >= |q - r|. For diag(2, -1) they are 0.5 and 1.5: axes 2
  // and 1, mirrored.
  k.semi_major = q + r;
  double sy = q - r;
  k.semi_minor = std::fabs(sy);
  k.mirrored = sy < 0;
  k.rotation = (a2 + a1) / 2;
  k.shift = (a2 - a1) / 2;
  return k;
}

bool ArcOfBulge(double px, double py, double qx, double qy, double bulge, BulgeArc& out) {
  double dx = qx - px, dy = qy - py;
  double chord = std::hypot(dx, dy);
  // Written as !(chord > 0) so that a NaN chord is refused too; out stays untouched.
  if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge)) return false;
  // Centre: the chord's midpoint moved along its left normal by (1 - k^2) / (4 k) chords.
  double off = (1 - bulge * bulge) / (4 * bulge);
  out.center_x = px + dx / 2 - dy * off;
  out.center_y = py + dy / 2 + dx * off;
  out.radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  out.start_angle = std::atan2(py - out.center_y, px - out.center_x);
  out.sweep = 4 * std::atan(bulge);
  return true;
}

}  // namespace vx::drawing

#pragma once
// Object coordinate systems of CAD files: the arbitrary axis algorithm that turns an entity's
// extrusion direction into the x and y axes of its plane.
#include <cmath>

#include "platform/values.h"

namespace vx::drawing {

struct Ocs {
  Point ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
  bool identity = true;

  Point ToWorld(const Point& p) const {
    if (identity) return p;
    return Point{p.x * ax.x + p.y * ay.x + p.z * az.x, p.x * ax.y + p.y * ay.y + p.z * az.y,
                 p.x * ax.z + p.y * ay.z + p.z * az.z};
  }
  // The world angle (in the x-y plane) of the direction at angle `a` in the entity's plane.
  double AngleToWorld(double a) const {
    if (identity) return a;
    Point d = ToWorld(Point{std::cos(a), std::sin(a), 0});
    return std::atan2(d.y, d.x);
  }
  // Whether the plane is seen from below: curves then turn the other way in world x-y.
  bool Mirrored() const { return az.z < 0; }
};

inline Point Cross(const Point& a, const Point& b) {
  return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Point Normalized(const Point& p) {
  double n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  if (!(n > 0) || !std::isfinite(n)) return Point{0, 0, 1};
  return Point{p.x / n, p.y / n, p.z / n};
}

// The coordinate system of an extrusion direction (arbitrary axis algorithm, threshold 1/64).
inline Ocs OcsOf(const Point& extrusion) {
  Ocs o;
  Point n = Normalized(extrusion);
  if (n.x == 0 && n.y == 0 && n.z == 1) return o;
  constexpr double kThreshold = 1.0 / 64.0;
  Point ax = (std::fabs(n.x) < kThreshold && std::fabs(n.y) < kThreshold) ? Cross(Point{0, 1, 0}, n)
                                                                          : Cross(Point{0, 0, 1}, n);
  o.ax = Normalized(ax);
  o.ay = Normalized(Cross(n, o.ax));
  o.az = n;
  o.identity = false;
  return o;
}

}  // namespace vx::drawing

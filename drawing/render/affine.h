#pragma once
// A plane affine map (2 x 2 linear part and a shift), used to place the entities of a block
// where an insert puts them.
#include <cmath>

#include "drawing/render/view.h"

namespace vx::drawing {

struct Affine {
  double a = 1, b = 0, c = 0, d = 1;  // x' = a x + b y + e; y' = c x + d y + f
  double e = 0, f = 0;

  ViewPoint Apply(double x, double y) const { return {a * x + b * y + e, c * x + d * y + f}; }
  ViewPoint Apply(const ViewPoint& p) const { return Apply(p.x, p.y); }
  // The linear part only: for directions and axis vectors.
  ViewPoint Turn(const ViewPoint& v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  double Determinant() const { return a * d - b * c; }

  // This map after `inner`: (this * inner)(p) = this(inner(p)).
  Affine After(const Affine& inner) const {
    return Affine{a * inner.a + b * inner.c, a * inner.b + b * inner.d,
                  c * inner.a + d * inner.c, c * inner.b + d * inner.d,
                  a * inner.e + b * inner.f + e, c * inner.e + d * inner.f + f};
  }
  static Affine Shift(double x, double y) { return Affine{1, 0, 0, 1, x, y}; }
  static Affine Scale(double sx, double sy) { return Affine{sx, 0, 0, sy, 0, 0}; }
  static Affine Rotation(double angle) {
    double s = std::sin(angle), k = std::cos(angle);
    return Affine{k, -s, s, k, 0, 0};
  }
};

}  // namespace vx::drawing

#pragma once
// Geometry helpers over entities: turning, the circle an arc really draws, extents of
// ellipses given by a box.
#include "drawing/model/entity.h"

namespace vx::drawing {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

// Point p turned about centre c by angle (radians, counter-clockwise).
Point Rotated(const Point& p, const Point& c, double angle);

// The arc as drawn: a negative radius r draws the circle of radius |r| with the angles half a
// turn on. Returns radius >= 0 and the angles adjusted accordingly.
ArcGeom NormalizedArc(const ArcGeom& arc);

// An ellipse made from a centre and the full box extents (any signs): semi-axes along x and
// y, the major one first, rotation 0 or pi/2, parameter range a full turn.
EllipseGeom EllipseFromBox(const Point& center, double x_extent, double y_extent);

// A curve c + L (cos t, sin t) mapped by a linear map A becomes c' + A L (cos t, sin t), which
// is written again as an ellipse: rotation, semi-axes and a shift of its parameter. A 2x2
// matrix [[a, b], [c, d]] is R(rotation) diag(semi_major, sy) R(shift) with semi_major >= |sy|.
struct EllipseAxes {
  double rotation = 0, semi_major = 0, semi_minor = 0, shift = 0;
  bool mirrored = false;  // the parameter runs the other way (sy < 0)
};
EllipseAxes DecomposeLinear(double a, double b, double c, double d);

// The circular arc of a polyline segment from p to q with the given bulge (the tangent of a
// quarter of its angle; positive turns counter-clockwise): false when the segment is straight
// (no bulge, or p and q the same point).
struct BulgeArc {
  double center_x = 0, center_y = 0, radius = 0;
  double start_angle = 0;  // of p, seen from the centre
  double sweep = 0;        // radians, negative clockwise
};
bool ArcOfBulge(double px, double py, double qx, double qy, double bulge, BulgeArc& out);

}  // namespace vx::drawing

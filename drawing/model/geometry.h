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

}  // namespace vx::drawing

#pragma once
// B-spline and NURBS curves for pictures: a curve by its degree, knots and control points
// (with weights when rational) flattened into points, and the cubic a CAD program makes
// through fit points. Plain functions over plain data, in the plane of the picture.
#include <cstddef>
#include <span>
#include <vector>

#include "drawing/render/view.h"

namespace vx::drawing {

// Most points one curve is flattened into (a hostile file's millions of spans draw coarser).
inline constexpr std::size_t kMostSplinePoints = 1 << 16;

struct Nurbs {
  int degree = 3;
  std::vector<double> knots;       // control points + degree + 1 of them, never decreasing
  std::vector<ViewPoint> control;  // at least degree + 1
  std::vector<double> weights;     // one per control point, or none (all 1)
};

// Whether the curve can be evaluated: a degree from 1, enough control points, the knot count
// that goes with them, knots that never decrease over a domain of some length, finite values
// and positive weights.
bool ValidNurbs(const Nurbs& curve);

// The point of a valid curve at parameter u (clamped to the domain knots[degree] to
// knots[control count]).
ViewPoint NurbsAt(const Nurbs& curve, double u);

// Appends points along a valid curve from the start of its domain to its end, each span
// divided so that no chord strays more than about `tolerance` (drawing units) from the curve,
// at most kMostSplinePoints in all. Appends nothing for a curve that is not valid.
void FlattenNurbs(const Nurbs& curve, double tolerance, std::vector<ViewPoint>& out);

// The cubic through the fit points (chord-length parameters, knots at them), leaving the first
// along `start_tangent` and reaching the last along `end_tangent` (zero vectors: the
// directions of the first and last chords). Two points give the cubic of those tangents; one
// point or none, or points all in one place, give no curve (no control points).
Nurbs CubicThroughPoints(std::span<const ViewPoint> fit, ViewPoint start_tangent, ViewPoint end_tangent);

}  // namespace vx::drawing

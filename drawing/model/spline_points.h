#pragma once
// Points along a spline, for the formats and pictures that draw it as a polyline: a NURBS
// curve evaluated by de Boor's algorithm (rational through homogeneous coordinates) at even
// steps of each knot span, from its start to its end.
#include <vector>

#include "drawing/model/spline.h"

namespace vx::drawing {

// The points, the first and last ends of the curve included (at most a few thousand). A spline
// that cannot be evaluated (knots that do not fit its control points, a degree beyond 63) gives
// its control points, or its fit points when it has none.
std::vector<Point> SplinePoints(const SplineGeom& s);

}  // namespace vx::drawing

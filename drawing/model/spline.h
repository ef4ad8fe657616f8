#pragma once
// A spline read from a file: a NURBS curve by its degree, knots and control points (with
// weights when rational), and the fit points and end tangents it was made from when the file
// kept them. A file may hold either part or both; each is written back as it was read.
#include <cstdint>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// The DXF flags of a spline (group 70).
inline constexpr std::int32_t kSplineClosed = 1;
inline constexpr std::int32_t kSplinePeriodic = 2;
inline constexpr std::int32_t kSplineRational = 4;
inline constexpr std::int32_t kSplinePlanar = 8;
inline constexpr std::int32_t kSplineLinear = 16;

// The tolerances a file gives when it says nothing (DXF groups 42, 43, 44).
inline constexpr double kSplineTolerance = 1e-10;
// How the knots of a spline made from fit points are spaced (DWG 2013+): "custom" means the
// knots are the ones given.
inline constexpr std::uint32_t kKnotsCustom = 15;

struct SplineGeom {
  std::int32_t degree = 3;
  std::int32_t flags = 0;  // kSpline* bits
  // DWG 2013+: how the spline was made (bit 0: from fit points) and its knot spacing.
  std::uint32_t method_flags = 0;
  std::uint32_t knot_parameter = kKnotsCustom;
  Point normal{0, 0, 1};  // of a planar spline
  std::vector<double> knots;
  std::vector<Point> control_points;
  std::vector<double> weights;  // one per control point, or none when all are 1
  std::vector<Point> fit_points;
  Point start_tangent, end_tangent;  // zero when not given
  double knot_tolerance = kSplineTolerance;
  double control_tolerance = kSplineTolerance;
  double fit_tolerance = kSplineTolerance;
};

}  // namespace vx::drawing

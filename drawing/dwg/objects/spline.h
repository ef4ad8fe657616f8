#pragma once
// SPLINE (36). Its first field says how the curve is kept: by knots and control points (with
// weights when it is rational), or by fit points with the end tangents (the control points
// are then made from them when the drawing is opened). From R2013 the flags and the knot
// parameterisation follow it.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint32_t kSplineByControlPoints = 1;
inline constexpr std::uint32_t kSplineByFitPoints = 2;
// R2013+ flags: bit 0 is "made from fit points"; the knot parameterisation 15 is "custom"
// (knots as given), the one of splines kept by control points.
inline constexpr std::uint32_t kSplineFlagMethodFit = 1;
inline constexpr std::uint32_t kSplineKnotsCustom = 15;
inline constexpr double kSplineDefaultTolerance = 1e-10;

struct SplineObject {
  EntityCommon common;
  std::uint32_t scenario = kSplineByControlPoints;
  std::uint32_t spline_flags = 0, knot_parameter = kSplineKnotsCustom;  // R2013+
  std::uint32_t degree = 3;
  bool rational = false, closed = false, periodic = false, weighted = false;
  double knot_tolerance = kSplineDefaultTolerance, control_tolerance = kSplineDefaultTolerance;
  std::vector<double> knots;
  std::vector<Vec3> control_points;
  std::vector<double> weights;  // one per control point when weighted
  double fit_tolerance = kSplineDefaultTolerance;
  Vec3 start_tangent, end_tangent;
  std::vector<Vec3> fit_points;
};

template <class IO>
void Fields(IO& io, SplineObject& o) {
  EntityData(io, o.common);
  io.BL(o.scenario);
  if (io.version >= Version::R2013) {
    io.BL(o.spline_flags);
    io.BL(o.knot_parameter);
    // These say how the curve is kept, whatever the first field says.
    if constexpr (IO::kReading) {
      if (o.spline_flags & kSplineFlagMethodFit) o.scenario = kSplineByFitPoints;
      if (o.knot_parameter == kSplineKnotsCustom) o.scenario = kSplineByControlPoints;
    }
  }
  io.BL(o.degree);
  if (o.scenario == kSplineByFitPoints) {
    io.BD(o.fit_tolerance);
    io.BD3(o.start_tangent);
    io.BD3(o.end_tangent);
    auto nf = static_cast<std::uint32_t>(o.fit_points.size());
    io.BL(nf);
    io.Items(o.fit_points, nf);
    for (Vec3& p : o.fit_points) io.BD3(p);
  } else if (o.scenario == kSplineByControlPoints) {
    io.B(o.rational);
    io.B(o.closed);
    io.B(o.periodic);
    io.BD(o.knot_tolerance);
    io.BD(o.control_tolerance);
    auto nk = static_cast<std::uint32_t>(o.knots.size());
    auto nc = static_cast<std::uint32_t>(o.control_points.size());
    io.BL(nk);
    io.BL(nc);
    io.B(o.weighted);
    io.Items(o.knots, nk);
    for (double& k : o.knots) io.BD(k);
    io.Items(o.control_points, nc);
    if (o.weighted) io.Items(o.weights, nc);
    for (std::uint32_t i = 0; i < nc; ++i) {
      io.BD3(o.control_points[i]);
      if (o.weighted) io.BD(o.weights[i]);
    }
  } else {
    io.Unsupported("spline scenario");
  }
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

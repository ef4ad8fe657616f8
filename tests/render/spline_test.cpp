// B-spline and NURBS curves: rational arcs evaluated exactly, flattening within its tolerance,
// the cubic through fit points, data that makes no curve, and the cap on points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/model/geometry.h"
#include "drawing/render/spline.h"

namespace vx::drawing {
namespace {

// The unit circle as a rational quadratic of four quarter arcs (9 control points).
Nurbs UnitCircle() {
  const double w = std::sqrt(0.5);
  Nurbs c;
  c.degree = 2;
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  c.control = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  c.weights = {1, w, 1, w, 1, w, 1, w, 1};
  return c;
}

TEST(Splines, RationalCurvesAreExactAndFlattenWithinTheTolerance) {
  const Nurbs circle = UnitCircle();
  ASSERT_TRUE(ValidNurbs(circle));
  for (double u = 0; u <= 1; u += 0.05) {
    const ViewPoint p = NurbsAt(circle, u);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12) << u;
  }
  EXPECT_EQ(NurbsAt(circle, 0.25), (ViewPoint{0, 1}));
  for (double tolerance : {1e-2, 1e-4}) {
    std::vector<ViewPoint> pts;
    FlattenNurbs(circle, tolerance, pts);
    ASSERT_GT(pts.size(), 8u);
    EXPECT_EQ(pts.front(), (ViewPoint{1, 0}));
    EXPECT_NEAR(pts.back().x, 1, 1e-12);
    EXPECT_NEAR(pts.back().y, 0, 1e-12);
    for (std::size_t k = 1; k < pts.size(); ++k) {
      // Every chord's middle stays within the tolerance of the circle: the sagitta.
      const ViewPoint m{(pts[k - 1].x + pts[k].x) / 2, (pts[k - 1].y + pts[k].y) / 2};
      EXPECT_LE(1 - std::hypot(m.x, m.y), tolerance) << k;
      EXPECT_NEAR(std::hypot(pts[k].x, pts[k].y), 1, 1e-12);
    }
    // Not far more points than the tolerance needs (a chord of sagitta t spans 2 sqrt(2 t)).
    EXPECT_LT(pts.size(), 3 * 2 * kPi / (2 * std::sqrt(2 * tolerance)));
  }
  // A straight piece of degree 1 needs no points between its control points.
  Nurbs line{1, {0, 0, 1, 2, 2}, {{0, 0}, {1, 1}, {3, 1}}, {}};
  std::vector<ViewPoint> pts;
  FlattenNurbs(line, 1e-3, pts);
  EXPECT_EQ(pts, (std::vector<ViewPoint>{{0, 0}, {1, 1}, {3, 1}}));
}

TEST(Splines, TheCubicThroughFitPointsPassesThroughThemAlongTheTangents) {
  const std::vector<ViewPoint> fit{{0, 0}, {2, 3}, {5, 1}, {5, 1}, {8, 4}, {10, 0}};
  const Nurbs c = CubicThroughPoints(fit, {0, 1}, {1, 0});
  ASSERT_TRUE(ValidNurbs(c));
  EXPECT_EQ(c.control.size(), 5u + 2);  // the repeated point counts once
  std::vector<ViewPoint> pts;
  FlattenNurbs(c, 1e-4, pts);
  for (const ViewPoint& f : fit) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const ViewPoint& p : pts) nearest = std::min(nearest, std::hypot(p.x - f.x, p.y - f.y));
    EXPECT_LT(nearest, 0.02) << f.x << "," << f.y;
  }
  // Leaves upwards, arrives going right.
  EXPECT_EQ(c.control[1].x, 0);
  EXPECT_GT(c.control[1].y, 0);
  EXPECT_EQ(c.control[c.control.size() - 2].y, 0);
  EXPECT_LT(c.control[c.control.size() - 2].x, 10);
  // Without tangents, along the end chords; two points: the straight cubic between them.
  const Nurbs two = CubicThroughPoints(std::vector<ViewPoint>{{0, 0}, {3, 0}}, {}, {});
  EXPECT_EQ(two.control, (std::vector<ViewPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  // No curve through fewer than two places.
  EXPECT_TRUE(CubicThroughPoints(std::vector<ViewPoint>{{1, 1}, {1, 1}}, {}, {}).control.empty());
  EXPECT_TRUE(CubicThroughPoints({}, {}, {}).control.empty());
}

TEST(Splines, DataThatMakesNoCurveIsRefused) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    Nurbs curve;
  };
  const Case cases[] = {
      {"degree 0", {0, {0, 1}, {{0, 0}}, {}}},
      {"too few knots", {2, {0, 0, 1, 1}, {{0, 0}, {1, 1}, {2, 0}}, {}}},
      {"too few control points", {3, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 1}}, {}}},
      {"knots going back", {1, {0, 0, 2, 1, 3}, {{0, 0}, {1, 1}, {2, 0}}, {}}},
      {"a domain of no length", {1, {0, 1, 1, 1, 2}, {{0, 0}, {1, 1}, {2, 0}}, {}}},
      {"a weight of 0", {1, {0, 0, 1, 1}, {{0, 0}, {1, 1}}, {1, 0}}},
      {"weights of another count", {1, {0, 0, 1, 1}, {{0, 0}, {1, 1}}, {1}}},
      {"a control point that is no number", {1, {0, 0, 1, 1}, {{0, nan}, {1, 1}}, {}}},
      {"a knot that is no number", {1, {0, 0, nan, 1}, {{0, 0}, {1, 1}}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ValidNurbs(c.curve)) << c.what;
    std::vector<ViewPoint> pts;
    FlattenNurbs(c.curve, 1e-3, pts);
    EXPECT_TRUE(pts.empty()) << c.what;
  }
}

TEST(Splines, AHugeCurveIsFlattenedIntoAtMostTheCapOfPoints) {
  Nurbs c;
  c.degree = 3;
  constexpr int kControls = 300000;
  for (int i = 0; i < kControls; ++i) c.control.push_back({static_cast<double>(i), (i % 2) * 100.0});
  for (int i = 0; i < kControls + 4; ++i) c.knots.push_back(std::clamp(i - 3, 0, kControls - 3));
  std::vector<ViewPoint> pts;
  FlattenNurbs(c, 1e-6, pts);
  EXPECT_LE(pts.size(), kMostSplinePoints);
  EXPECT_GT(pts.size(), kMostSplinePoints / 2);
  EXPECT_NEAR(pts.back().x, kControls - 1, 1e-9);  // still reaches the end
}

}  // namespace
}  // namespace vx::drawing

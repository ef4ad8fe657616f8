/*
 * Samples a NURBS curve into points: each knot span of positive length is evaluated at evenly
 * spaced parameters, and the end of the last one sampled finishes the list. Data failing the
 * checks yields its control points, or its fit points if it has none.
 */
#include "drawing/model/spline_points.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vx::drawing {

namespace {

constexpr int kPointsPerSpan = 16;
constexpr int kMostPoints = 2048;
constexpr std::size_t kMostDegree = 63;

struct Homogeneous {
  double x, y, z, w;
};

// De Boor's algorithm on weighted coordinates; it reads control points span - p to span, so span
// must lie in p to n - 1.
Point At(const SplineGeom& s, std::size_t span, double t, bool rational) {
  const auto p = static_cast<std::size_t>(s.degree);
  std::array<Homogeneous, kMostDegree + 1> d;
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t k = span - p + j;
    const double w = rational ? s.weights[k] : 1.0;
    const Point& c = s.control_points[k];
    d[j] = {c.x * w, c.y * w, c.z * w, w};
  }
  // Going down in j keeps d[j - 1] at the previous round's value.
  for (std::size_t r = 1; r <= p; ++r)
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = span - p + j;
      const double den = s.knots[i + p + 1 - r] - s.knots[i];
      // The divisor is zero only when no span has length and the closing call falls on equal
      // knots.
      const double a = den != 0 ? (t - s.knots[i]) / den : 0;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
              (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
    }
  if (d[p].w == 0) return s.control_points[span];
  return {d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w};
}

}  // namespace

std::vector<Point> SplinePoints(const SplineGeom& s) {
  const std::size_t n = s.control_points.size();
  const bool valid = s.degree >= 1 && static_cast<std::size_t>(s.degree) <= kMostDegree &&
                     n > static_cast<std::size_t>(s.degree) && s.knots.size() == n + static_cast<std::size_t>(s.degree) + 1 &&
                     std::is_sorted(s.knots.begin(), s.knots.end());
  if (!valid) return n > 0 ? s.control_points : s.fit_points;
  const bool rational = s.weights.size() == n;
  const auto p = static_cast<std::size_t>(s.degree);
  std::vector<Point> out;
  int budget = kMostPoints;
  std::size_t last = p;
  // Degree 3 with knots 0 0 0 0 1 2 2 2 2 samples spans 3 and 4: 32 points, then the end.
  for (std::size_t span = p; span < n && budget > 0; ++span) {
    const double t0 = s.knots[span], t1 = s.knots[span + 1];
    if (!(t1 > t0)) continue;
    const int steps = std::min(kPointsPerSpan, budget);
    for (int i = 0; i < steps; ++i) out.push_back(At(s, span, t0 + (t1 - t0) * i / steps, rational));
    budget -= steps;
    last = span;
  }
  // The end of the curve: the end of its last span.
  out.push_back(At(s, last, s.knots[last + 1], rational));
  return out;
}

}  // namespace vx::drawing

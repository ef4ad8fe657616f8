#include "drawing/render/spline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vx::drawing {

namespace {

// Highest degree evaluated (the scratch arrays of de Boor's algorithm); files use 1 to 3.
constexpr int kMostDegree = 31;
// Chords one span is divided into at most.
constexpr int kMostStepsPerSpan = 1024;

struct Homogeneous {
  double x = 0, y = 0, w = 1;
};

bool FinitePoint(const ViewPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Weight(const Nurbs& c, std::size_t i) { return c.weights.empty() ? 1.0 : c.weights[i]; }

// The span k (degree <= k < control count) whose knots hold u.
std::size_t SpanOf(const Nurbs& c, double u) {
  const auto p = static_cast<std::size_t>(c.degree), n = c.control.size();
  const auto first = c.knots.begin() + static_cast<std::ptrdiff_t>(p);
  const auto last = c.knots.begin() + static_cast<std::ptrdiff_t>(n);
  // The last knot at or below u, kept inside the domain's spans (u at its end: the last span
  // that has some length).
  std::size_t k = static_cast<std::size_t>(std::upper_bound(first, last, u) - c.knots.begin()) - 1;
  k = std::clamp(k, p, n - 1);
  while (k > p && c.knots[k + 1] <= c.knots[k]) --k;
  return k;
}

// De Boor's algorithm in homogeneous coordinates over span k.
ViewPoint DeBoor(const Nurbs& c, std::size_t k, double u) {
  const int p = c.degree;
  std::array<Homogeneous, kMostDegree + 1> d;
  for (int j = 0; j <= p; ++j) {
    const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
    const double w = Weight(c, i);
    d[static_cast<std::size_t>(j)] = {c.control[i].x * w, c.control[i].y * w, w};
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
      const double span = c.knots[i + static_cast<std::size_t>(p - r) + 1] - c.knots[i];
      const double a = span > 0 ? (u - c.knots[i]) / span : 0;
      Homogeneous& to = d[static_cast<std::size_t>(j)];
      const Homogeneous& from = d[static_cast<std::size_t>(j - 1)];
      to = {(1 - a) * from.x + a * to.x, (1 - a) * from.y + a * to.y, (1 - a) * from.w + a * to.w};
    }
  }
  const Homogeneous& h = d[static_cast<std::size_t>(p)];
  return {h.x / h.w, h.y / h.w};
}

// Chords for span k: from the control points it depends on, the chord error of a polynomial
// piece of degree p is at most p (p - 1) / 8 times their largest second difference over the
// square of the chord count (weights far apart bend a rational piece further).
int StepsOf(const Nurbs& c, std::size_t k, double tolerance) {
  const int p = c.degree;
  if (p < 2) return 1;
  double most = 0, w_low = Weight(c, k), w_high = w_low;
  for (std::size_t i = k - static_cast<std::size_t>(p) + 1; i < k; ++i) {
    const ViewPoint &a = c.control[i - 1], &b = c.control[i], &e = c.control[i + 1];
    most = std::max(most, std::hypot(a.x - 2 * b.x + e.x, a.y - 2 * b.y + e.y));
  }
  for (std::size_t i = k - static_cast<std::size_t>(p); i <= k; ++i) {
    w_low = std::min(w_low, Weight(c, i));
    w_high = std::max(w_high, Weight(c, i));
  }
  const double bound = p * (p - 1) / 8.0 * most * (w_high / w_low);
  const double steps = tolerance > 0 ? std::ceil(std::sqrt(bound / tolerance)) : kMostStepsPerSpan;
  return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMostStepsPerSpan)));
}

// The cubic's basis functions N[0..3] of span k at u (the four that may be non-zero there).
std::array<double, 4> CubicBasis(const std::vector<double>& knots, std::size_t k, double u) {
  constexpr int p = 3;
  std::array<double, 4> n{1, 0, 0, 0}, left{}, right{};
  for (int j = 1; j <= p; ++j) {
    left[static_cast<std::size_t>(j)] = u - knots[k + 1 - static_cast<std::size_t>(j)];
    right[static_cast<std::size_t>(j)] = knots[k + static_cast<std::size_t>(j)] - u;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double sum = right[static_cast<std::size_t>(r + 1)] + left[static_cast<std::size_t>(j - r)];
      const double t = sum != 0 ? n[static_cast<std::size_t>(r)] / sum : 0;
      n[static_cast<std::size_t>(r)] = saved + right[static_cast<std::size_t>(r + 1)] * t;
      saved = left[static_cast<std::size_t>(j - r)] * t;
    }
    n[static_cast<std::size_t>(j)] = saved;
  }
  return n;
}

ViewPoint Unit(const ViewPoint& v) {
  const double length = std::hypot(v.x, v.y);
  return length > 0 && std::isfinite(length) ? ViewPoint{v.x / length, v.y / length} : ViewPoint{0, 0};
}

}  // namespace

bool ValidNurbs(const Nurbs& c) {
  if (c.degree < 1 || c.degree > kMostDegree) return false;
  const std::size_t p = static_cast<std::size_t>(c.degree), n = c.control.size();
  if (n < p + 1 || c.knots.size() != n + p + 1) return false;
  if (!c.weights.empty() && c.weights.size() != n) return false;
  for (std::size_t i = 0; i < c.knots.size(); ++i)
    if (!std::isfinite(c.knots[i]) || (i > 0 && c.knots[i] < c.knots[i - 1])) return false;
  if (!(c.knots[n] > c.knots[p])) return false;
  for (const ViewPoint& q : c.control)
    if (!FinitePoint(q)) return false;
  for (double w : c.weights)
    if (!(w > 0) || !std::isfinite(w)) return false;
  return true;
}

ViewPoint NurbsAt(const Nurbs& c, double u) {
  const double lo = c.knots[static_cast<std::size_t>(c.degree)], hi = c.knots[c.control.size()];
  u = std::clamp(u, lo, hi);
  return DeBoor(c, SpanOf(c, u), u);
}

void FlattenNurbs(const Nurbs& c, double tolerance, std::vector<ViewPoint>& out) {
  if (!ValidNurbs(c)) return;
  const std::size_t p = static_cast<std::size_t>(c.degree), n = c.control.size();
  std::vector<int> steps(n, 0);
  double total = 0;
  for (std::size_t k = p; k < n; ++k) {
    if (c.knots[k + 1] <= c.knots[k]) continue;
    steps[k] = StepsOf(c, k, tolerance);
    total += steps[k];
  }
  // Past the most points, every span gets its share (and spans beyond that many are skipped
  // over: the curve is sampled through them).
  const double share = total > static_cast<double>(kMostSplinePoints) ? kMostSplinePoints / total : 1.0;
  out.push_back(DeBoor(c, p, c.knots[p]));
  std::size_t written = 1, last_span = p;
  double owed = 0;  // fractions of chords of spans drawn with none
  for (std::size_t k = p; k < n; ++k) {
    if (steps[k] == 0) continue;
    last_span = k;
    const double t0 = c.knots[k], t1 = c.knots[k + 1];
    const double wanted = steps[k] * share + owed;
    const int count = static_cast<int>(std::floor(wanted));
    owed = wanted - count;
    for (int i = 1; i <= count && written < kMostSplinePoints; ++i, ++written)
      out.push_back(DeBoor(c, k, i == count ? t1 : t0 + (t1 - t0) * i / count));
  }
  // The curve always reaches its end, in place of the last point when the cap is reached.
  const ViewPoint end = DeBoor(c, last_span, c.knots[n]);
  if (out.back() == end) return;
  if (written < kMostSplinePoints)
    out.push_back(end);
  else
    out.back() = end;
}

Nurbs CubicThroughPoints(std::span<const ViewPoint> fit, ViewPoint start_tangent, ViewPoint end_tangent) {
  Nurbs c;
  std::vector<ViewPoint> q;
  for (const ViewPoint& f : fit)
    if (FinitePoint(f) && (q.empty() || f != q.back())) q.push_back(f);
  if (q.size() < 2) return c;
  const std::size_t n = q.size() - 1;
  // Chord-length parameters from 0 to 1.
  std::vector<double> u(n + 1, 0.0);
  for (std::size_t k = 1; k <= n; ++k) u[k] = u[k - 1] + std::hypot(q[k].x - q[k - 1].x, q[k].y - q[k - 1].y);
  const double length = u[n];
  if (!(length > 0) || !std::isfinite(length)) return c;
  for (double& v : u) v /= length;
  u[n] = 1;
  c.degree = 3;
  c.knots.assign(4, 0.0);
  for (std::size_t k = 1; k < n; ++k) c.knots.push_back(u[k]);
  c.knots.insert(c.knots.end(), 4, 1.0);
  // The end derivatives: the tangents' directions (else the end chords') times the length.
  ViewPoint d0 = Unit(start_tangent), dn = Unit(end_tangent);
  if (d0 == ViewPoint{0, 0}) d0 = Unit({q[1].x - q[0].x, q[1].y - q[0].y});
  if (dn == ViewPoint{0, 0}) dn = Unit({q[n].x - q[n - 1].x, q[n].y - q[n - 1].y});
  c.control.assign(n + 3, ViewPoint{});
  c.control[0] = q[0];
  c.control[1] = {q[0].x + u[1] / 3 * d0.x * length, q[0].y + u[1] / 3 * d0.y * length};
  c.control[n + 2] = q[n];
  c.control[n + 1] = {q[n].x - (1 - u[n - 1]) / 3 * dn.x * length, q[n].y - (1 - u[n - 1]) / 3 * dn.y * length};
  if (n < 2) return c;
  // Through q[k] at u[k] for k = 1 .. n-1: a tridiagonal system in control points 2 .. n,
  // solved by elimination down the rows and substitution back up.
  const std::size_t rows = n - 1;
  std::vector<double> sub(rows), diag(rows), super(rows);
  std::vector<ViewPoint> rhs(rows);
  for (std::size_t k = 1; k <= rows; ++k) {
    const std::array<double, 4> b = CubicBasis(c.knots, k + 3, u[k]);
    sub[k - 1] = b[0], diag[k - 1] = b[1], super[k - 1] = b[2];
    rhs[k - 1] = q[k];
  }
  rhs[0] = {rhs[0].x - sub[0] * c.control[1].x, rhs[0].y - sub[0] * c.control[1].y};
  rhs[rows - 1] = {rhs[rows - 1].x - super[rows - 1] * c.control[n + 1].x,
                   rhs[rows - 1].y - super[rows - 1] * c.control[n + 1].y};
  for (std::size_t r = 1; r < rows; ++r) {
    const double m = diag[r - 1] != 0 ? sub[r] / diag[r - 1] : 0;
    diag[r] -= m * super[r - 1];
    rhs[r] = {rhs[r].x - m * rhs[r - 1].x, rhs[r].y - m * rhs[r - 1].y};
  }
  for (std::size_t r = rows; r-- > 0;) {
    ViewPoint v = rhs[r];
    if (r + 1 < rows) v = {v.x - super[r] * c.control[r + 3].x, v.y - super[r] * c.control[r + 3].y};
    c.control[r + 2] = diag[r] != 0 ? ViewPoint{v.x / diag[r], v.y / diag[r]} : q[r + 1];
  }
  return c;
}

}  // namespace vx::drawing

#include "drawing/model/hatch_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "drawing/model/geometry.h"
#include "drawing/model/ocs.h"

namespace vx::drawing {

namespace {

// Most chords one curved edge is flattened into, and points one spline gives.
constexpr int kMaxChordsPerEdge = 1024;
constexpr int kSplinePointsPerSpan = 16;
constexpr int kMaxSplinePoints = 2048;
// Areas below this share of the square of the hatch's size count as none, and outlines for
// such tests are flattened to this share of it.
constexpr double kNoAreaShare = 1e-12;
constexpr double kOutlineShare = 1e-3;

// Chords for an arc of radius r over `sweep` radians within `tolerance`.
int ChordsFor(double r, double sweep, double tolerance) {
  sweep = std::fabs(sweep);
  if (!(r > 0) || !std::isfinite(r) || !std::isfinite(sweep)) return 1;
  double step = tolerance > 0 && tolerance < r ? 2 * std::acos(1 - tolerance / r) : kPi / 2;
  double n = std::ceil(sweep / step);
  if (!(n >= 1)) return 1;
  return n > kMaxChordsPerEdge ? kMaxChordsPerEdge : static_cast<int>(n);
}

// Points of c + cos t * u + sigma sin t * v for t from t0 over `sweep`, without the last one.
void AppendConic(HatchPoint c, HatchPoint u, HatchPoint v, double sigma, double t0, double sweep,
                 int chords, std::vector<HatchPoint>& out) {
  for (int i = 0; i < chords; ++i) {
    double t = t0 + sweep * i / chords;
    double k = std::cos(t), s = sigma * std::sin(t);
    out.push_back({c.x + u.x * k + v.x * s, c.y + u.y * k + v.y * s});
  }
}

void AppendArc(const HatchArcEdge& a, double tolerance, std::vector<HatchPoint>& out) {
  double sweep = SweepOfAngles(a.start_angle, a.end_angle);
  AppendConic(a.center, {a.radius, 0}, {0, a.radius}, a.ccw ? 1 : -1, a.start_angle, sweep,
              ChordsFor(std::fabs(a.radius), sweep, tolerance), out);
}

void AppendEllipse(const HatchEllipseEdge& e, double tolerance, std::vector<HatchPoint>& out) {
  double sweep = SweepOfAngles(e.start_angle, e.end_angle);
  HatchPoint v{-e.major_axis.y * e.ratio, e.major_axis.x * e.ratio};
  double major = std::hypot(e.major_axis.x, e.major_axis.y);
  AppendConic(e.center, e.major_axis, v, e.ccw ? 1 : -1, e.start_angle, sweep, ChordsFor(major, sweep, tolerance), out);
}

// A point of the B-spline at parameter t (de Boor's algorithm, rational through homogeneous
// coordinates).
HatchPoint SplineAt(const HatchSplineEdge& s, std::size_t span, double t) {
  const auto p = static_cast<std::size_t>(s.degree);
  const bool rational = s.rational && s.weights.size() == s.control_points.size();
  double x[64], y[64], w[64];
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t k = span - p + j;
    w[j] = rational ? s.weights[k] : 1.0;
    x[j] = s.control_points[k].x * w[j];
    y[j] = s.control_points[k].y * w[j];
  }
  for (std::size_t r = 1; r <= p; ++r)
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = span - p + j;
      const double den = s.knots[i + p + 1 - r] - s.knots[i];
      const double alpha = den != 0 ? (t - s.knots[i]) / den : 0;
      x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
      y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
      w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
    }
  if (w[p] == 0) return s.control_points[span];
  return {x[p] / w[p], y[p] / w[p]};
}

void AppendSpline(const HatchSplineEdge& s, std::vector<HatchPoint>& out) {
  constexpr std::int32_t kMaxDegree = 63;  // SplineAt's scratch arrays
  const std::size_t n = s.control_points.size();
  const bool valid = s.degree >= 1 && s.degree <= kMaxDegree && n > static_cast<std::size_t>(s.degree) &&
                     s.knots.size() == n + static_cast<std::size_t>(s.degree) + 1 &&
                     std::is_sorted(s.knots.begin(), s.knots.end());
  if (!valid) {
    // A spline we cannot evaluate: its control polygon, or its fit points when it has none.
    const std::vector<HatchPoint>& points = n > 0 ? s.control_points : s.fit_points;
    if (!points.empty()) out.insert(out.end(), points.begin(), points.end() - 1);
    return;
  }
  const auto p = static_cast<std::size_t>(s.degree);
  int budget = kMaxSplinePoints;
  for (std::size_t span = p; span < n && budget > 0; ++span) {
    const double t0 = s.knots[span], t1 = s.knots[span + 1];
    if (!(t1 > t0)) continue;
    const int steps = std::min(kSplinePointsPerSpan, budget);
    for (int i = 0; i < steps; ++i) out.push_back(SplineAt(s, span, t0 + (t1 - t0) * i / steps));
    budget -= steps;
  }
}

struct Box {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  bool finite = true;  // every point added was finite
  void Add(const HatchPoint& p) {
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
  }
  double Diagonal() const { return min_x <= max_x ? std::hypot(max_x - min_x, max_y - min_y) : 0; }
};

// Every point a loop's boundary names (vertices, edge ends, centres and control points): a
// box that holds the hatch, to scale tolerances by.
Box RoughBox(const HatchGeom& h) {
  Box box;
  for (const HatchLoop& loop : h.loops) {
    for (const HatchVertex& v : loop.vertices) box.Add({v.x, v.y});
    for (const HatchEdge& edge : loop.edges)
      std::visit(
          [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, HatchLineEdge>) {
              box.Add(e.start), box.Add(e.end);
            } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
              box.Add({e.center.x - e.radius, e.center.y - e.radius});
              box.Add({e.center.x + e.radius, e.center.y + e.radius});
            } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
              const double r = std::hypot(e.major_axis.x, e.major_axis.y);
              box.Add({e.center.x - r, e.center.y - r});
              box.Add({e.center.x + r, e.center.y + r});
            } else {
              for (const HatchPoint& p : e.control_points) box.Add(p);
              for (const HatchPoint& p : e.fit_points) box.Add(p);
            }
          },
          edge);
  }
  return box;
}

double SignedArea(const std::vector<HatchPoint>& p) {
  double twice = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const HatchPoint& a = p[i];
    const HatchPoint& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// Whether the map keeps circles round: equal columns at right angles. Its scale and the angle
// it turns the x axis to.
bool IsSimilarity(const PlaneMap& m, double& scale, double& turn) {
  constexpr double kRoundTolerance = 1e-12;
  const double lu = std::hypot(m.a, m.c), lv = std::hypot(m.b, m.d);
  const double dot = m.a * m.b + m.c * m.d;
  scale = lu;
  turn = std::atan2(m.c, m.a);
  const double size = std::max(lu, lv);
  return size > 0 && std::fabs(lu - lv) <= kRoundTolerance * size && std::fabs(dot) <= kRoundTolerance * size * size;
}

// An elliptic arc carried by the linear part of the map: its two conjugate axes are written
// again as a major axis and a ratio, with its parameters shifted to match.
HatchEllipseEdge MappedConic(HatchPoint center, HatchPoint u, HatchPoint v, double sigma, double start,
                             double end, const PlaneMap& m) {
  const HatchPoint mu = m.Turn(u), mv = m.Turn(v);
  // The curve is c' + M (cos t, sin t) with M's columns mu and sigma * mv.
  const EllipseAxes k = DecomposeLinear(mu.x, sigma * mv.x, mu.y, sigma * mv.y);
  HatchEllipseEdge e;
  e.center = m.Apply(center);
  e.major_axis = {k.semi_major * std::cos(k.rotation), k.semi_major * std::sin(k.rotation)};
  e.ratio = k.semi_major > 0 ? k.semi_minor / k.semi_major : 0;
  e.ccw = !k.mirrored;
  e.start_angle = start + k.shift;
  e.end_angle = end + k.shift;
  return e;
}

HatchEdge MappedEdge(const HatchEdge& edge, const PlaneMap& m, bool similar, double scale, double turn) {
  const bool mirror = m.Determinant() < 0;
  return std::visit(
      [&](const auto& e) -> HatchEdge {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          return HatchLineEdge{m.Apply(e.start), m.Apply(e.end)};
        } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
          const double sigma = e.ccw ? 1 : -1;
          if (!similar) return MappedConic(e.center, {e.radius, 0}, {0, e.radius}, sigma, e.start_angle, e.end_angle, m);
          // A mirror turns the arc the other way; the turn then shifts its angles back.
          const double turned = mirror ? -sigma : sigma;
          return HatchArcEdge{m.Apply(e.center), e.radius * scale, e.start_angle + turned * turn,
                              e.end_angle + turned * turn, turned > 0};
        } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
          const HatchPoint v{-e.major_axis.y * e.ratio, e.major_axis.x * e.ratio};
          return MappedConic(e.center, e.major_axis, v, e.ccw ? 1 : -1, e.start_angle, e.end_angle, m);
        } else {
          HatchSplineEdge s = e;
          for (HatchPoint& p : s.control_points) p = m.Apply(p);
          for (HatchPoint& p : s.fit_points) p = m.Apply(p);
          s.start_tangent = m.Turn(s.start_tangent);
          s.end_tangent = m.Turn(s.end_tangent);
          return s;
        }
      },
      edge);
}

// The edges of a polyline loop: lines, and arcs where a segment bulges.
std::vector<HatchEdge> EdgesOfPolyline(const std::vector<HatchVertex>& v) {
  std::vector<HatchEdge> edges;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const HatchVertex& p = v[i];
    const HatchVertex& q = v[(i + 1) % v.size()];
    BulgeArc arc;
    if (ArcOfBulge(p.x, p.y, q.x, q.y, p.bulge, arc)) {
      const bool ccw = arc.sweep > 0;
      // A clockwise edge gives its angles measured clockwise.
      const double start = ccw ? arc.start_angle : -arc.start_angle;
      edges.push_back(HatchArcEdge{{arc.center_x, arc.center_y}, arc.radius, start, start + std::fabs(arc.sweep), ccw});
    } else {
      edges.push_back(HatchLineEdge{{p.x, p.y}, {q.x, q.y}});
    }
  }
  return edges;
}

}  // namespace

double SweepOfAngles(double start, double end) {
  double sweep = std::fmod(end - start, kTwoPi);
  if (!std::isfinite(sweep)) return 0;
  if (sweep <= 0) sweep += kTwoPi;
  return sweep;
}

void AppendLoopOutline(const HatchLoop& loop, double tolerance, std::vector<HatchPoint>& out) {
  if (loop.IsPolyline()) {
    const std::vector<HatchVertex>& v = loop.vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const HatchVertex& p = v[i];
      const HatchVertex& q = v[(i + 1) % v.size()];
      BulgeArc arc;
      if (v.size() > 1 && ArcOfBulge(p.x, p.y, q.x, q.y, p.bulge, arc)) {
        AppendConic({arc.center_x, arc.center_y}, {arc.radius, 0}, {0, arc.radius}, 1, arc.start_angle, arc.sweep,
                    ChordsFor(arc.radius, arc.sweep, tolerance), out);
      } else {
        out.push_back({p.x, p.y});
      }
    }
    return;
  }
  for (const HatchEdge& edge : loop.edges)
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, HatchLineEdge>) out.push_back(e.start);
          else if constexpr (std::is_same_v<E, HatchArcEdge>) AppendArc(e, tolerance, out);
          else if constexpr (std::is_same_v<E, HatchEllipseEdge>) AppendEllipse(e, tolerance, out);
          else AppendSpline(e, out);
        },
        edge);
}

bool CoversNoArea(const HatchGeom& h) {
  const Box box = RoughBox(h);
  if (!box.finite) return false;  // not a boundary at all: the writers refuse it
  const double size = box.Diagonal();
  if (!(size > 0) || !std::isfinite(size)) return true;
  std::vector<HatchPoint> outline;
  double area = 0;
  for (const HatchLoop& loop : h.loops) {
    outline.clear();
    AppendLoopOutline(loop, size * kOutlineShare, outline);
    area += std::fabs(SignedArea(outline));
  }
  return !(area > kNoAreaShare * size * size);
}

HatchPoint InteriorPoint(const HatchGeom& h) {
  const Box rough = RoughBox(h);
  std::vector<std::vector<HatchPoint>> outlines;
  std::vector<double> heights;
  for (const HatchLoop& loop : h.loops) {
    outlines.emplace_back();
    AppendLoopOutline(loop, rough.Diagonal() * kOutlineShare, outlines.back());
    for (const HatchPoint& p : outlines.back()) heights.push_back(p.y);
  }
  if (heights.empty()) return {};
  // The line across the middle of the widest band between the heights of the outline's
  // points meets no point: every crossing is a clean one.
  std::sort(heights.begin(), heights.end());
  double y = heights.front(), band = 0;
  for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
    if (heights[i + 1] - heights[i] > band) {
      band = heights[i + 1] - heights[i];
      y = (heights[i] + heights[i + 1]) / 2;
    }
  }
  std::vector<double> crossings;
  for (const std::vector<HatchPoint>& p : outlines)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const HatchPoint& a = p[i];
      const HatchPoint& b = p[(i + 1) % p.size()];
      if ((a.y < y) != (b.y < y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  std::sort(crossings.begin(), crossings.end());
  HatchPoint best = outlines.front().empty() ? HatchPoint{} : outlines.front().front();
  double widest = 0;
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    if (crossings[i + 1] - crossings[i] > widest) {
      widest = crossings[i + 1] - crossings[i];
      best = {(crossings[i] + crossings[i + 1]) / 2, y};
    }
  }
  return best;
}

HatchGeom MappedHatch(const HatchGeom& h, const PlaneMap& m) {
  double scale = 1, turn = 0;
  const bool similar = IsSimilarity(m, scale, turn);
  const bool mirror = m.Determinant() < 0;
  HatchGeom out = h;
  for (HatchLoop& loop : out.loops) {
    if (loop.IsPolyline()) {
      bool bulged = false;
      for (const HatchVertex& v : loop.vertices) bulged = bulged || v.bulge != 0;
      if (similar || !bulged) {
        for (HatchVertex& v : loop.vertices) {
          const HatchPoint p = m.Apply({v.x, v.y});
          v = HatchVertex{p.x, p.y, mirror ? -v.bulge : v.bulge};
        }
        continue;
      }
      loop.edges = EdgesOfPolyline(loop.vertices);
      loop.vertices.clear();
      loop.flags &= ~kLoopPolyline;
    }
    for (HatchEdge& e : loop.edges) e = MappedEdge(e, m, similar, scale, turn);
  }
  HatchPattern& p = out.pattern;
  const HatchPoint axis = m.Turn({std::cos(p.angle), std::sin(p.angle)});
  p.angle = std::atan2(axis.y, axis.x);
  p.scale *= std::sqrt(std::fabs(m.Determinant()));
  for (HatchPatternLine& line : p.lines) {
    // Along a line the map stretches lengths by the length of the line's mapped direction.
    const HatchPoint d = m.Turn({std::cos(line.angle), std::sin(line.angle)});
    const double stretch = std::hypot(d.x, d.y);
    line.angle = std::atan2(d.y, d.x);
    line.base = m.Apply(line.base);
    line.offset = m.Turn(line.offset);
    for (double& dash : line.dashes) dash *= stretch;
  }
  for (HatchPoint& s : out.seeds) s = m.Apply(s);
  return out;
}

HatchGeom HatchFromPlane(const HatchGeom& h, double extrusion_x, double extrusion_y, double extrusion_z) {
  const Ocs o = OcsOf(Point{extrusion_x, extrusion_y, extrusion_z});
  if (o.identity) return h;
  const double z = h.elevation;
  const PlaneMap m{o.ax.x, o.ay.x, o.ax.y, o.ay.y, o.az.x * z, o.az.y * z};
  HatchGeom out = MappedHatch(h, m);
  out.elevation = o.az.z * z;
  return out;
}

}  // namespace vx::drawing

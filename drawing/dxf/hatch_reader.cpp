// A HATCH record: its boundary loops (polyline paths, or edges: lines, circular and elliptic
// arcs, splines), its pattern with the definition lines, and its seed points, as the
// document's hatch. The groups after the count of loops come in the order the format gives;
// each part after the loops may be missing.
#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "drawing/dxf/entity_reader.h"
#include "drawing/model/aci.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"

namespace vx::drawing::dxf {

namespace {

constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr std::int64_t kEdgeLine = 1, kEdgeArc = 2, kEdgeEllipse = 3, kEdgeSpline = 4;

class Cursor {
 public:
  explicit Cursor(std::span<const Group> groups, std::size_t at) : groups_(groups), at_(at) {}

  bool AtCode(int code) const { return CodeAt(0) == code; }
  // The code of the group `ahead` places on (-1 past the end).
  int CodeAt(std::size_t ahead) const { return at_ + ahead < groups_.size() ? groups_[at_ + ahead].code : -1; }
  const Group& Take(int code) {
    if (!AtCode(code)) {
      std::string found = at_ < groups_.size() ? "group " + std::to_string(groups_[at_].code) : "the end of the record";
      throw RecordError("boundary group " + std::to_string(code) + " expected, found " + found);
    }
    return groups_[at_++];
  }
  double Real(int code) { return Take(code).real; }
  std::int64_t Int(int code) { return Take(code).integer; }
  HatchPoint Xy(int code) {
    const double x = Real(code);
    return {x, Real(code + 10)};
  }
  double Degrees(int code) { return Real(code) * kRadiansPerDegree; }
  bool Optional(int code, double& value) {
    if (!AtCode(code)) return false;
    value = groups_[at_++].real;
    return true;
  }
  // A count read from the file, checked against the groups that are left (each counted
  // item takes at least `groups_each` groups).
  std::size_t Count(int code, std::size_t groups_each) {
    std::int64_t n = Int(code);
    std::size_t left = groups_.size() - at_;
    if (n < 0 || static_cast<std::uint64_t>(n) * groups_each > left)
      throw RecordError("a boundary count of " + std::to_string(n) + " does not fit the record");
    return static_cast<std::size_t>(n);
  }

 private:
  std::span<const Group> groups_;
  std::size_t at_;
};

// R2010 and later files give a spline edge its fit data after the control points: a count
// (97) that reads like the loop's count of boundary objects (97 too). It is the spline's when
// what follows it belongs to an edge: fit points, tangents, the next edge or the loop's own 97.
bool FitDataFollows(const Cursor& c) {
  if (!c.AtCode(97)) return false;
  const int next = c.CodeAt(1);
  return next == 11 || next == 12 || next == 13 || next == 72 || next == 97;
}

HatchSplineEdge ReadSpline(Cursor& c) {
  HatchSplineEdge s;
  s.degree = static_cast<std::int32_t>(std::clamp<std::int64_t>(c.Int(94), 0, 0x7FFF));
  s.rational = c.Int(73) != 0;
  s.periodic = c.Int(74) != 0;
  std::size_t knots = c.Count(95, 1);
  std::size_t points = c.Count(96, 2);
  for (std::size_t i = 0; i < knots; ++i) s.knots.push_back(c.Real(40));
  for (std::size_t i = 0; i < points; ++i) {
    s.control_points.push_back(c.Xy(10));
    double weight = 1;
    c.Optional(42, weight);
    if (s.rational) s.weights.push_back(weight);
  }
  if (FitDataFollows(c)) {
    std::size_t fit = c.Count(97, 2);
    for (std::size_t i = 0; i < fit; ++i) s.fit_points.push_back(c.Xy(11));
    if (c.AtCode(12)) s.start_tangent = c.Xy(12);
    if (c.AtCode(13)) s.end_tangent = c.Xy(13);
  }
  return s;
}

HatchEdge ReadEdge(Cursor& c) {
  std::int64_t type = c.Int(72);
  if (type == kEdgeLine) {
    const HatchPoint start = c.Xy(10);
    return HatchLineEdge{start, c.Xy(11)};
  }
  if (type == kEdgeArc) {
    HatchArcEdge a;
    a.center = c.Xy(10);
    a.radius = c.Real(40);
    a.start_angle = c.Degrees(50);
    a.end_angle = c.Degrees(51);
    a.ccw = c.Int(73) != 0;
    return a;
  }
  if (type == kEdgeEllipse) {
    HatchEllipseEdge e;
    e.center = c.Xy(10);
    e.major_axis = c.Xy(11);
    e.ratio = c.Real(40);
    e.start_angle = c.Degrees(50);
    e.end_angle = c.Degrees(51);
    e.ccw = c.Int(73) != 0;
    return e;
  }
  if (type == kEdgeSpline) return ReadSpline(c);
  throw RecordError("unknown boundary edge type " + std::to_string(type));
}

HatchLoop ReadLoop(Cursor& c) {
  HatchLoop loop;
  loop.flags = static_cast<std::uint32_t>(c.Int(92));
  if (loop.IsPolyline()) {
    // Whether the path has bulges; its closed flag (73) changes nothing: a loop is closed.
    bool has_bulge = c.AtCode(72) && c.Int(72) != 0;
    if (c.AtCode(73)) c.Int(73);
    std::size_t n = c.Count(93, 2);
    for (std::size_t k = 0; k < n; ++k) {
      const HatchPoint p = c.Xy(10);
      double bulge = 0;
      if (has_bulge) c.Optional(42, bulge);
      loop.vertices.push_back({p.x, p.y, bulge});
    }
  } else {
    std::size_t edges = c.Count(93, 1);
    for (std::size_t k = 0; k < edges; ++k) loop.edges.push_back(ReadEdge(c));
  }
  if (c.AtCode(97)) {
    std::size_t sources = c.Count(97, 1);
    for (std::size_t k = 0; k < sources; ++k) c.Take(330);
  }
  return loop;
}

// Style, pattern type and definition lines, pixel size and seed points.
void ReadPatternAndSeeds(Cursor& c, HatchGeom& g) {
  double value = 0;
  if (c.AtCode(75)) g.style = static_cast<HatchStyle>(std::clamp<std::int64_t>(c.Int(75), 0, 2));
  if (c.AtCode(76)) g.pattern.type = static_cast<HatchPatternType>(std::clamp<std::int64_t>(c.Int(76), 0, 2));
  if (c.Optional(52, value)) g.pattern.angle = value * kRadiansPerDegree;
  if (c.Optional(41, value)) g.pattern.scale = value;
  if (c.AtCode(73)) c.Int(73);  // MPolygon's boundary annotation flag
  if (c.AtCode(77)) g.pattern.double_hatch = c.Int(77) != 0;
  if (c.AtCode(78)) {
    std::size_t lines = c.Count(78, 6);
    for (std::size_t i = 0; i < lines; ++i) {
      HatchPatternLine line;
      line.angle = c.Degrees(53);
      line.base.x = c.Real(43);
      line.base.y = c.Real(44);
      line.offset.x = c.Real(45);
      line.offset.y = c.Real(46);
      std::size_t dashes = c.Count(79, 1);
      for (std::size_t k = 0; k < dashes; ++k) line.dashes.push_back(c.Real(49));
      g.pattern.lines.push_back(std::move(line));
    }
  }
  if (c.Optional(47, value)) g.pixel_size = value;
  if (c.AtCode(98)) {
    std::size_t seeds = c.Count(98, 2);
    for (std::size_t i = 0; i < seeds; ++i) g.seeds.push_back(c.Xy(10));
  }
}

// The gradient groups after the seed points: 450 gradient or not, 452 one colour, 453 the
// colours that follow (463 the place of each, 63 its index, 421 its true colour), 460 angle
// (radians), 461 shift, 462 tint, 470 the kind's name.
HatchGradient ReadGradient(ReadContext& cx, std::span<const Group> groups) {
  constexpr std::int32_t kNoIndexYet = -1, kDefaultGradientIndex = 7;
  HatchGradient g;
  auto at = std::find_if(groups.begin(), groups.end(), [](const Group& x) { return x.code == 450; });
  if (at == groups.end() || at->integer == 0) return g;
  g.on = true;
  g.name = "LINEAR";
  for (; at != groups.end(); ++at) {
    switch (at->code) {
      case 452: g.single_color = at->integer != 0; break;
      case 460: g.angle = at->real; break;
      case 461: g.shift = at->real; break;
      case 462: g.tint = at->real; break;
      case 463: g.colors.push_back({at->real, kNoIndexYet, kNoTrueColor}); break;
      case 63:
        if (!g.colors.empty()) g.colors.back().index = static_cast<std::int32_t>(std::clamp<std::int64_t>(at->integer, 0, kColorByLayer));
        break;
      case 421:
        if (!g.colors.empty()) g.colors.back().true_color = RgbOfFileColor(static_cast<std::uint32_t>(at->integer));
        break;
      case 470:
        if (!at->text.empty()) g.name = cx.Decode(at->text);
        break;
      default: break;
    }
  }
  // A colour given by its true colour alone takes the nearest standard index.
  for (HatchGradientColor& c : g.colors)
    if (c.index == kNoIndexYet) c.index = c.true_color >= 0 ? NearestAci(c.true_color) : kDefaultGradientIndex;
  return g;
}

}  // namespace

HatchGeom ReadHatch(ReadContext& cx, const Fields& f, const Ocs& ocs) {
  HatchGeom g;
  g.pattern.name = cx.Decode(f.Text(2));
  g.pattern.solid = f.Int(70) != 0 || UpperAscii(g.pattern.name) == "SOLID";
  g.elevation = f.Real(30);

  std::size_t at = 0;
  while (at < f.groups.size() && f.groups[at].code != 91) ++at;
  if (at == f.groups.size()) throw RecordError("HATCH without its number of boundary loops");
  Cursor c(f.groups, at);
  std::size_t loops = c.Count(91, 2);
  for (std::size_t i = 0; i < loops; ++i) g.loops.push_back(ReadLoop(c));
  ReadPatternAndSeeds(c, g);
  if (g.pattern.solid) g.pattern.lines.clear();
  g.gradient = ReadGradient(cx, f.groups);
  return HatchFromPlane(g, ocs.az.x, ocs.az.y, ocs.az.z);
}

}  // namespace vx::drawing::dxf

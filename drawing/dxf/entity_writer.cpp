#include "drawing/dxf/entity_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/error.h"
#include "core/utf8.h"
#include "drawing/dxf/multileader_writer.h"
#include "drawing/dxf/text_codec.h"
#include "drawing/dxf/record_groups.h"
#include "drawing/dxf/xdata_groups.h"
#include "drawing/model/fill_hatch.h"
#include "drawing/model/polyline_widths.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/hatch_patterns.h"
#include "drawing/model/aci.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/spline_points.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dxf {

namespace {

constexpr double kDegreesPerRadian = 180.0 / kPi;
// An ellipse flatter than this ratio of its axes is written as the line it looks like:
// CAD programs refuse ELLIPSE records with a smaller ratio.
constexpr double kSmallestEllipseRatio = 1e-6;
constexpr int kChunk = 250;  // MTEXT value chunks
constexpr unsigned char kUtf8ContinuationMask = 0xC0, kUtf8Continuation = 0x80;
// R12 has no ELLIPSE: an ellipse is a polyline of this many segments a whole turn.
constexpr int kEllipseSegmentsPerTurn = 64;
// The boundary of a hatch's edge path in R12 strays from its curves by at most this part of
// the loop's size.
constexpr double kBoundaryTolerance = 1e-4;
// The standard distance of the lines of a multi-line text, in text heights.
constexpr double kMtextLineSpacing = 5.0 / 3.0;

constexpr int kPolylineClosed = 1;
constexpr int kPolyline3d = 8;
constexpr int kPolyfaceMesh = 64;
constexpr int kVertex3d = 32;
constexpr int kVertexPolyface = 64 | 128;
constexpr int kVertexFace = 128;
constexpr int kVertexPolygonMesh = 64;

double Degrees(double radians) { return radians * kDegreesPerRadian; }

// The vertices a polyline writes: a closed one from a file holds its first vertex again at
// the end, and the file's closed flag stands for that segment.
std::span<const Vertex> WrittenVertices(const Document& doc, const PolylineGeom& g) {
  std::span<const Vertex> v = doc.VerticesOf(g.vertices);
  // A closed square stored as five vertices is written as four. The bulge of the closing segment
  // sits on the fourth, so nothing is lost. A single vertex is kept, and a closed path without a
  // repeated end passes unchanged.
  if (g.closed && v.size() > 1 && v.front().x == v.back().x && v.front().y == v.back().y &&
      v.front().z == v.back().z)
    return v.first(v.size() - 1);
  return v;
}

struct Style {
  std::int32_t aci;  // standard colour index of the record
  LayerId layer;
  std::int32_t line_style;
  double pen_width;
  const Entity* carrier = nullptr;  // the entity whose own record this is (its extras go with it)
};

Style StyleOf(const EntityOut& to, const Entity& e) {
  return Style{EntityAci(e, to.plan.aci), e.layer, e.line_style, e.pen_width, &e};
}
// The records an entity owns (vertices, SEQEND) and the hatch of its fill: its style alone.
Style PartStyleOf(const EntityOut& to, const Entity& e) {
  Style s = StyleOf(to, e);
  s.carrier = nullptr;
  return s;
}
Style FillStyleOf(const EntityOut& to, const Entity& e) {
  return Style{FillAci(e, to.plan.aci), e.layer, kLineStyleSolid, e.pen_width, nullptr};
}

// The extended data of the record just written, which end it.
void FlushXData(EntityOut& to) {
  if (to.xdata_of == nullptr) return;
  const ExtendedData& data = to.doc.ExtrasOf(*to.xdata_of).xdata;
  to.xdata_of = nullptr;
  WriteXData(to.out, data, [&](std::string_view layer) { return LayerFileName(to.doc, to.plan, layer); },
             [&](std::string_view app) { return ApplicationFileName(to.plan, app); });
}

// 0 TYPE, handle, owner and the common entity groups; the record's handle.
Handle Begin(EntityOut& to, std::string_view type, const Style& s) {
  GroupWriter& w = to.out;
  if (s.layer >= to.plan.layer_names.size()) Fail("DXF: an entity refers to a layer that does not exist");
  FlushXData(to);
  w.Raw(0, type);
  Handle h = to.next_handle++;
  if (s.carrier != nullptr && to.kept != kNoHandle) h = std::exchange(to.kept, kNoHandle);
  to.last_handle = h;
  w.Handle(5, h);
  if (to.owners != nullptr && s.carrier != nullptr && s.carrier->extras != 0) {
    const EntityExtras& carried = to.doc.ExtrasOf(*s.carrier);
    WriteXDictionary(w, to.owners->Own(to.plan, carried.xdictionary, h));
    if (carried.handle != 0) to.owners->written.emplace(carried.handle, h);
  }
  w.Handle(330, to.owner);
  w.Raw(100, "AcDbEntity");
  if (to.paper) w.Int(67, 1);
  w.Raw(8, to.plan.layer_names[s.layer]);
  if (s.line_style != kLineStyleByLayer) w.Raw(6, LinetypeNameOf(to.plan, s.line_style));
  if (s.aci != kColorByLayer) w.Int(62, s.aci);
  const EntityExtras& x = s.carrier != nullptr ? to.doc.ExtrasOf(*s.carrier) : to.doc.extras.front();
  std::int32_t weight = x.lineweight != kLineweightByLayer ? x.lineweight : LineweightOfPenWidth(s.pen_width);
  if (weight != kLineweightByLayer) w.Int(370, weight);
  if (s.carrier == nullptr || s.carrier->extras == 0) return h;
  if (x.linetype_scale != 1) w.Real(48, x.linetype_scale);
  if (x.invisible) w.Int(60, 1);
  if (x.transparency != kTransparencyByLayer) w.Int(440, static_cast<std::int32_t>(x.transparency));
  if (!x.xdata.empty()) to.xdata_of = s.carrier;
  return h;
}

// The thickness of an entity (39), in its own subclass.
void Thickness(EntityOut& to, const Entity* e) {
  if (e == nullptr || e->extras == 0) return;
  const double t = to.doc.ExtrasOf(*e).thickness;
  if (t != 0) to.out.Real(39, t);
}

// VERTEX and SEQEND records belong to their POLYLINE, not to the block record.
struct OwnedBy {
  EntityOut& to;
  Handle saved;
  // The owner is put back by the destructor, so it is restored even when a Fail leaves the
  // function by an exception.
  OwnedBy(EntityOut& t, Handle polyline) : to(t), saved(t.owner) { to.owner = polyline; }
  ~OwnedBy() { to.owner = saved; }
};

// The style of a record an entity owns (a vertex, its SEQEND): the entity's, without its extras.
Style PartOf(Style s) {
  s.carrier = nullptr;
  return s;
}

void Seqend(EntityOut& to, const Style& s) { Begin(to, "SEQEND", PartOf(s)); }

// A 2D POLYLINE with its VERTEX records and SEQEND (R12's form of a lightweight polyline),
// at the first vertex's elevation.
// `widths`: none, or the start (x) and end (y) width of each vertex's segment.
void Polyline2d(EntityOut& to, const Style& s, std::span<const Vertex> v, bool closed,
                std::span<const Vertex> widths = {}) {
  GroupWriter& w = to.out;
  const double elevation = v.empty() ? 0 : v.front().z;
  const Handle polyline = Begin(to, "POLYLINE", s);
  w.Raw(100, "AcDb2dPolyline");
  w.Int(66, 1);
  w.Xyz(10, Point{0, 0, elevation});
  w.Int(70, closed ? kPolylineClosed : 0);
  OwnedBy parts(to, polyline);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vertex& p = v[i];
    Begin(to, "VERTEX", PartOf(s));
    w.Raw(100, "AcDbVertex");
    w.Raw(100, "AcDb2dVertex");
    w.Xyz(10, Point{p.x, p.y, elevation});
    if (i < widths.size() && (widths[i].x != 0 || widths[i].y != 0)) {
      w.Real(40, widths[i].x);
      w.Real(41, widths[i].y);
    }
    if (p.bulge != 0) w.Real(42, p.bulge);
    w.Int(70, 0);
  }
  Seqend(to, s);
}

// `widths`: none, or the start (x) and end (y) width of each vertex's segment.
void Lwpolyline(EntityOut& to, const Style& s, std::span<const Vertex> v, bool closed,
                std::span<const Vertex> widths = {}) {
  GroupWriter& w = to.out;
  if (w.R12()) return Polyline2d(to, s, v, closed, widths);
  Begin(to, "LWPOLYLINE", s);
  w.Raw(100, "AcDbPolyline");
  Thickness(to, s.carrier);
  w.Int(90, static_cast<std::int64_t>(v.size()));
  w.Int(70, closed ? kPolylineClosed : 0);
  double elevation = v.empty() ? 0 : v.front().z;
  if (elevation != 0) w.Real(38, elevation);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vertex& p = v[i];
    w.Xy(10, p.x, p.y);
    if (i < widths.size() && (widths[i].x != 0 || widths[i].y != 0)) {
      w.Real(40, widths[i].x);
      w.Real(41, widths[i].y);
    }
    if (p.bulge != 0) w.Real(42, p.bulge);
  }
}

// Path and edge types of a HATCH boundary (DXF 72).
constexpr int kEdgeLine = 1, kEdgeArc = 2, kEdgeEllipse = 3, kEdgeSpline = 4;

void HatchEdgeGroups(GroupWriter& w, const HatchEdge& edge) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          w.Int(72, kEdgeLine);
          w.Xy(10, e.start.x, e.start.y);
          w.Xy(11, e.end.x, e.end.y);
        } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
          w.Int(72, kEdgeArc);
          w.Xy(10, e.center.x, e.center.y);
          w.Real(40, e.radius);
          w.Real(50, Degrees(e.start_angle));
          w.Real(51, Degrees(e.end_angle));
          w.Int(73, e.ccw ? 1 : 0);
        } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
          w.Int(72, kEdgeEllipse);
          w.Xy(10, e.center.x, e.center.y);
          w.Xy(11, e.major_axis.x, e.major_axis.y);
          w.Real(40, e.ratio);
          w.Real(50, Degrees(e.start_angle));
          w.Real(51, Degrees(e.end_angle));
          w.Int(73, e.ccw ? 1 : 0);
        } else {
          // An R2000 file's spline edges have no fit data: a spline is its knots and control
          // points.
          const bool rational = e.rational && e.weights.size() == e.control_points.size();
          w.Int(72, kEdgeSpline);
          w.Int(94, e.degree);
          w.Int(73, rational ? 1 : 0);
          w.Int(74, e.periodic ? 1 : 0);
          w.Int(95, static_cast<std::int64_t>(e.knots.size()));
          w.Int(96, static_cast<std::int64_t>(e.control_points.size()));
          for (double k : e.knots) w.Real(40, k);
          for (std::size_t i = 0; i < e.control_points.size(); ++i) {
            w.Xy(10, e.control_points[i].x, e.control_points[i].y);
            if (rational) w.Real(42, e.weights[i]);
          }
        }
      },
      edge);
}

void HatchLoopGroups(GroupWriter& w, const HatchLoop& loop) {
  w.Int(92, loop.flags);
  if (loop.IsPolyline()) {
    bool bulges = false;
    for (const HatchVertex& v : loop.vertices) bulges = bulges || v.bulge != 0;
    w.Int(72, bulges ? 1 : 0);
    w.Int(73, 1);
    w.Int(93, static_cast<std::int64_t>(loop.vertices.size()));
    for (const HatchVertex& v : loop.vertices) {
      w.Xy(10, v.x, v.y);
      if (bulges) w.Real(42, v.bulge);
    }
  } else {
    w.Int(93, static_cast<std::int64_t>(loop.edges.size()));
    for (const HatchEdge& e : loop.edges) HatchEdgeGroups(w, e);
  }
  w.Int(97, 0);  // no associated boundary objects
}

// A HATCH record of the hatch, in the drawing's plane.
void HatchRecord(EntityOut& to, const Style& s, const HatchGeom& h) {
  GroupWriter& w = to.out;
  Begin(to, "HATCH", s);
  w.Raw(100, "AcDbHatch");
  w.Xyz(10, Point{0, 0, h.elevation});
  w.Xyz(210, Point{0, 0, 1});
  const HatchPattern p = WrittenPattern(h.pattern);
  w.Text(2, p.solid && p.name.empty() ? std::string_view("SOLID") : std::string_view(p.name));
  w.Int(70, p.solid ? 1 : 0);
  w.Int(71, 0);
  w.Int(91, static_cast<std::int64_t>(h.loops.size()));
  bool derived = false;
  for (const HatchLoop& loop : h.loops) {
    HatchLoopGroups(w, loop);
    derived = derived || (loop.flags & kLoopDerived) != 0;
  }
  w.Int(75, static_cast<int>(h.style));
  w.Int(76, static_cast<int>(p.type));
  if (!p.solid) {
    w.Real(52, Degrees(p.angle));
    w.Real(41, p.scale);
    w.Int(77, p.double_hatch ? 1 : 0);
    w.Int(78, static_cast<std::int64_t>(p.lines.size()));
    for (const HatchPatternLine& line : p.lines) {
      w.Real(53, Degrees(line.angle));
      w.Real(43, line.base.x);
      w.Real(44, line.base.y);
      w.Real(45, line.offset.x);
      w.Real(46, line.offset.y);
      w.Int(79, static_cast<std::int64_t>(line.dashes.size()));
      for (double d : line.dashes) w.Real(49, d);
    }
  }
  if (derived) w.Real(47, h.pixel_size);
  w.Int(98, static_cast<std::int64_t>(h.seeds.size()));
  for (const HatchPoint& seed : h.seeds) w.Xy(10, seed.x, seed.y);
}

// A SOLID of three or four corners (a triangle repeats its third), in the order SOLID takes
// them: the fourth corner is across from the first.
void SolidRecord(EntityOut& to, const Style& s, const Point& a, const Point& b, const Point& c, const Point& d) {
  Begin(to, "SOLID", s);
  to.out.Raw(100, "AcDbTrace");
  to.out.Xyz(10, a);
  to.out.Xyz(11, b);
  to.out.Xyz(12, c);
  to.out.Xyz(13, d);
}

// Whether the polygon turns one way at every corner (a convex one, without bulges).
bool ConvexPolygon(std::span<const Vertex> v) {
  if (v.size() < 3) return false;
  int turn = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vertex &a = v[i], &b = v[(i + 1) % v.size()], &c = v[(i + 2) % v.size()];
    if (a.bulge != 0) return false;
    const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (sign != 0 && turn != 0 && sign != turn) return false;
    if (sign != 0) turn = sign;
  }
  return turn != 0;
}

// R12's form of a solid fill, where R12 can draw it: a pie as a polyline along the middle of
// its arc as wide as its radius (as R12 draws discs), a rectangle as a SOLID, a convex polygon
// as a fan of SOLID triangles. False for any other fill (a pattern, a polygon that is concave
// or has arcs).
bool SolidFillR12(EntityOut& to, const Entity& e, const HatchGeom& fill) {
  if (!WrittenPattern(fill.pattern).solid) return false;
  const Style s = FillStyleOf(to, e);
  if (const ArcGeom* arc = AsIf<ArcGeom>(&e.geometry)) {
    const ArcGeom g = NormalizedArc(*arc);
    const double sweep = SweepOfAngles(g.start_angle, g.end_angle);
    const bool whole = sweep >= kTwoPi;
    const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2))));
    const double bulge = std::tan(sweep / segments / 4);
    std::vector<Vertex> v;
    for (int i = 0; i <= segments - (whole ? 1 : 0); ++i) {
      const double a = g.start_angle + sweep * i / segments;
      v.push_back(Vertex{g.center.x + g.radius / 2 * std::cos(a), g.center.y + g.radius / 2 * std::sin(a), g.center.z,
                         i < segments ? bulge : 0});
    }
    const std::vector<Vertex> widths(v.size(), Vertex{g.radius, g.radius, 0, 0});
    Polyline2d(to, s, v, whole, widths);
    return true;
  }
  if (const RectangleGeom* rect = AsIf<RectangleGeom>(&e.geometry)) {
    const Point& c = rect->corner;
    const Point corners[4] = {c, Rotated(Point{c.x + rect->width, c.y, c.z}, c, rect->rotation),
                              Rotated(Point{c.x + rect->width, c.y + rect->height, c.z}, c, rect->rotation),
                              Rotated(Point{c.x, c.y + rect->height, c.z}, c, rect->rotation)};
    SolidRecord(to, s, corners[0], corners[1], corners[3], corners[2]);
    return true;
  }
  if (const PolylineGeom* pline = AsIf<PolylineGeom>(&e.geometry)) {
    std::span<const Vertex> v = to.doc.VerticesOf(pline->vertices);
    if (v.size() > 1 && v.front().x == v.back().x && v.front().y == v.back().y) v = v.first(v.size() - 1);
    if (!ConvexPolygon(v)) return false;
    auto at = [&](std::size_t i) { return Point{v[i].x, v[i].y, v.front().z}; };
    for (std::size_t i = 1; i + 1 < v.size(); ++i) SolidRecord(to, s, at(0), at(i), at(i + 1), at(i + 1));
    return true;
  }
  return false;
}

// The HATCH of a filled entity's fill, in its fill colour, when the fill covers an area.
void FillHatch(EntityOut& to, const Entity& e) {
  std::optional<HatchGeom> fill = FillHatchOf(to.doc, e);
  if (!fill) return;
  if (to.out.R12()) {
    if (!SolidFillR12(to, e, *fill)) ++to.left_out.fills;  // the outline is written already
    return;
  }
  HatchRecord(to, FillStyleOf(to, e), *fill);
}

// R12's form of a hatch: each loop of its boundary as a closed POLYLINE (a polyline path
// with its bulges, an edge path through points along its edges).
void HatchBoundary(EntityOut& to, const Style& s, const HatchGeom& h) {
  ++to.left_out.hatches;
  std::vector<Vertex> vertices;
  for (const HatchLoop& loop : h.loops) {
    vertices.clear();
    if (loop.IsPolyline()) {
      for (const HatchVertex& v : loop.vertices) vertices.push_back(Vertex{v.x, v.y, h.elevation, v.bulge});
    } else {
      std::vector<HatchPoint> outline;
      AppendLoopOutline(loop, 0, outline);
      double size = 0;
      for (const HatchPoint& p : outline)
        size = std::max({size, std::fabs(p.x - outline.front().x), std::fabs(p.y - outline.front().y)});
      outline.clear();
      AppendLoopOutline(loop, size * kBoundaryTolerance, outline);
      for (const HatchPoint& p : outline) vertices.push_back(Vertex{p.x, p.y, h.elevation, 0});
    }
    if (!vertices.empty()) Polyline2d(to, s, vertices, true);
  }
}

void WriteLine(EntityOut& to, const Entity& e, const LineGeom& g) {
  Begin(to, "LINE", StyleOf(to, e));
  to.out.Raw(100, "AcDbLine");
  Thickness(to, &e);
  to.out.Xyz(10, g.start);
  to.out.Xyz(11, g.end);
}

void WritePoint(EntityOut& to, const Entity& e, const Point& at) {
  Begin(to, "POINT", StyleOf(to, e));
  to.out.Raw(100, "AcDbPoint");
  to.out.Xyz(10, at);
  Thickness(to, &e);
}

void WriteArc(EntityOut& to, const Entity& e, const ArcGeom& given) {
  ArcGeom g = NormalizedArc(given);
  if (ArcIsPoint(g)) return WritePoint(to, e, g.center);
  Begin(to, "ARC", StyleOf(to, e));
  to.out.Raw(100, "AcDbCircle");
  Thickness(to, &e);
  to.out.Xyz(10, g.center);
  to.out.Real(40, g.radius);
  to.out.Raw(100, "AcDbArc");
  to.out.Real(50, Degrees(g.start_angle));
  to.out.Real(51, Degrees(g.end_angle));
  FillHatch(to, e);
}

void WriteCircle(EntityOut& to, const Entity& e, const CircleGeom& g) {
  if (CircleIsPoint(g)) return WritePoint(to, e, g.center);
  Begin(to, "CIRCLE", StyleOf(to, e));
  to.out.Raw(100, "AcDbCircle");
  Thickness(to, &e);
  to.out.Xyz(10, g.center);
  to.out.Real(40, std::fabs(g.radius));
}

// R12's form of an ellipse: a polyline through points at even steps of its parameter, closed
// for a whole turn (the parameters as an ELLIPSE record holds them).
void EllipsePolyline(EntityOut& to, const Style& s, const Point& center, const Point& axis, double ratio, double start,
                     double end) {
  const double sweep = SweepOfAngles(start, end);
  const bool whole = sweep >= kTwoPi;
  const int segments = std::max(1, static_cast<int>(std::ceil(sweep / kTwoPi * kEllipseSegmentsPerTurn)));
  std::vector<Vertex> v;
  for (int i = 0; i <= segments - (whole ? 1 : 0); ++i) {
    const double t = start + sweep * i / segments;
    const double c = std::cos(t), n = std::sin(t) * ratio;
    v.push_back(Vertex{center.x + axis.x * c - axis.y * n, center.y + axis.y * c + axis.x * n, center.z, 0});
  }
  Polyline2d(to, s, v, whole);
}

void WriteEllipse(EntityOut& to, const Entity& e, const EllipseGeom& g) {
  double major = std::fabs(g.semi_major), minor = std::fabs(g.semi_minor);
  double rotation = g.rotation, start = g.start_angle, end = g.end_angle;
  if (minor > major) {
    // The major axis is the other one: turn a quarter and shift the parameters back.
    std::swap(major, minor);
    rotation += kPi / 2;
    start -= kPi / 2;
    end -= kPi / 2;
  }
  Point axis{major * std::cos(rotation), major * std::sin(rotation), 0};
  if (major == 0 || minor < kSmallestEllipseRatio * major) {
    // A flat ellipse is the line between the ends of its major axis (a point when empty).
    Begin(to, "LINE", StyleOf(to, e));
    to.out.Raw(100, "AcDbLine");
    to.out.Xyz(10, Point{g.center.x - axis.x, g.center.y - axis.y, g.center.z});
    to.out.Xyz(11, Point{g.center.x + axis.x, g.center.y + axis.y, g.center.z});
    return;
  }
  if (to.out.R12()) return EllipsePolyline(to, StyleOf(to, e), g.center, axis, minor / major, start, end);
  Begin(to, "ELLIPSE", StyleOf(to, e));
  to.out.Raw(100, "AcDbEllipse");
  to.out.Xyz(10, g.center);
  to.out.Xyz(11, axis);
  to.out.Xyz(210, Point{0, 0, 1});
  to.out.Real(40, minor / major);
  to.out.Real(41, start);
  to.out.Real(42, end);
}

void WriteRectangle(EntityOut& to, const Entity& e, const RectangleGeom& g) {
  const Point& c = g.corner;
  Point corners[4] = {c, Point{c.x + g.width, c.y, c.z}, Point{c.x + g.width, c.y + g.height, c.z},
                      Point{c.x, c.y + g.height, c.z}};
  Vertex loop[4];
  for (int i = 0; i < 4; ++i) {
    Point p = Rotated(corners[i], c, g.rotation);
    loop[i] = Vertex{p.x, p.y, c.z, 0};
  }
  Lwpolyline(to, StyleOf(to, e), loop, true);
  FillHatch(to, e);
}

void Seqend(EntityOut& to, const Entity& e) { Seqend(to, StyleOf(to, e)); }

// A 3D POLYLINE with its VERTEX records and SEQEND.
void Polyline3d(EntityOut& to, const Style& s, std::span<const Point> points, bool closed) {
  GroupWriter& w = to.out;
  const Handle polyline = Begin(to, "POLYLINE", s);
  w.Raw(100, "AcDb3dPolyline");
  w.Int(66, 1);
  w.Xyz(10, Point{});
  w.Int(70, kPolyline3d | (closed ? kPolylineClosed : 0));
  OwnedBy parts(to, polyline);
  for (const Point& p : points) {
    Begin(to, "VERTEX", PartOf(s));
    w.Raw(100, "AcDbVertex");
    w.Raw(100, "AcDb3dPolylineVertex");
    w.Xyz(10, p);
    w.Int(70, kVertex3d);
  }
  Seqend(to, s);
}

void WritePolyline(EntityOut& to, const Entity& e, const PolylineGeom& g) {
  std::span<const Vertex> written = WrittenVertices(to.doc, g);
  if (written.empty()) return;
  if (g.plines_3d) {
    std::vector<Point> points;
    for (const Vertex& p : written) points.push_back(Point{p.x, p.y, p.z});
    Polyline3d(to, StyleOf(to, e), points, g.closed);
  } else {
    Lwpolyline(to, StyleOf(to, e), written, g.closed, PolylineWidths(to.doc, g));
  }
  FillHatch(to, e);
}

// Splits an encoded MTEXT value into chunks without cutting an escape apart.
void MtextValue(GroupWriter& w, const std::string& encoded) {
  std::size_t at = 0;
  while (encoded.size() - at > static_cast<std::size_t>(kChunk)) {
    std::size_t cut = at + kChunk;
    // Step back over a caret pair or a backslash escape that the cut would split.
    for (std::size_t k = cut - 1; k + 8 > cut && k > at; --k) {
      if (encoded[k] == '\\' || (encoded[k] == '^' && k + 1 == cut)) {
        cut = k;
        break;
      }
    }
    // Nor a UTF-8 character (a file of R2007 or later): a chunk begins at a character's first byte.
    while (w.Version().utf8 && cut > at + 1 && (static_cast<unsigned char>(encoded[cut]) & kUtf8ContinuationMask) ==
                                                   kUtf8Continuation)
      --cut;
    w.Raw(3, std::string_view(encoded).substr(at, cut - at));
    at = cut;
  }
  w.Raw(1, std::string_view(encoded).substr(at));
}

// The lines of a multi-line text: split at its paragraph codes (\\P) and line feeds.
std::vector<std::string_view> MtextLinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool paragraph = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'P';
    if (text[i] != '\n' && !paragraph) continue;
    lines.push_back(text.substr(start, i - start));
    if (paragraph) ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A line of text cut into pieces of at most kChunk bytes in the file (DXF values hold at most
// 255), between characters.
std::vector<std::string> PiecesOf(const GroupWriter& w, std::string_view line) {
  std::vector<std::string> pieces(1);
  std::size_t bytes = 0, i = 0;
  while (i < line.size()) {
    const std::size_t at = i;
    if (NextUtf8(line, i) == kNotUtf8) i = at + 1;
    const std::string_view character = line.substr(at, i - at);
    const std::size_t size = w.Encoded(character).size();
    if (bytes + size > static_cast<std::size_t>(kChunk) && bytes != 0) {
      pieces.emplace_back();
      bytes = 0;
    }
    pieces.back() += character;
    bytes += size;
  }
  return pieces;
}

// Horizontal (72) and vertical (73) justification of a TEXT for each MTEXT attachment 1 to 9
// (top left ... bottom right).
constexpr int kAttachmentAlign[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
constexpr int kAttachmentBaseline[] = {3, 3, 3, 2, 2, 2, 1, 1, 1};
constexpr int kAttachmentRows = 3;

// R12's form of a multi-line text: a TEXT a line, justified as the text is attached, the lines
// the text's line spacing apart (no wrapping at its width; a line too long for one value goes
// on in the next lines).
void MtextLines(EntityOut& to, const Entity& e, const TextGeom& g, const TextLayout& t, const std::string& text) {
  GroupWriter& w = to.out;
  std::vector<std::string> lines;
  for (std::string_view line : MtextLinesOf(text))
    for (std::string& piece : PiecesOf(w, line)) lines.push_back(std::move(piece));
  const int a = t.attachment >= 1 && t.attachment <= 9 ? t.attachment - 1 : 0;
  const double step = g.height * kMtextLineSpacing * t.line_spacing;
  // Lines below the point for a text attached at its top, around it at its middle, above it
  // at its bottom.
  const double first = static_cast<double>(lines.size() - 1) * (a / kAttachmentRows) / 2.0;
  const Point down{std::sin(g.rotation), -std::cos(g.rotation), 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double along = (static_cast<double>(i) - first) * step;
    const Point at{g.point.x + down.x * along, g.point.y + down.y * along, g.point.z};
    Begin(to, "TEXT", StyleOf(to, e));
    w.Raw(100, "AcDbText");
    w.Xyz(10, at);
    w.Real(40, g.height);
    w.Text(1, lines[i]);
    if (g.rotation != 0) w.Real(50, Degrees(g.rotation));
    w.Raw(7, TextStyleNameOf(to.plan, t.style));
    if (kAttachmentAlign[a] != 0) w.Int(72, kAttachmentAlign[a]);
    w.Xyz(11, at);
    w.Raw(100, "AcDbText");
    w.Int(73, kAttachmentBaseline[a]);
  }
}

void WriteText(EntityOut& to, const Entity& e, const TextGeom& g) {
  GroupWriter& w = to.out;
  const std::string& text = to.doc.TextOf(g.text);
  const TextLayout& t = to.doc.LayoutOf(g);
  if (t.kind == TextKind::kMultiline && w.R12()) return MtextLines(to, e, g, t, text);
  if (t.kind == TextKind::kMultiline) {
    Begin(to, "MTEXT", StyleOf(to, e));
    w.Raw(100, "AcDbMText");
    w.Xyz(10, g.point);
    w.Real(40, g.height);
    w.Real(41, t.width);
    w.Int(71, t.attachment);
    w.Int(72, t.drawing_direction);
    MtextValue(w, w.Encoded(text));
    w.Raw(7, TextStyleNameOf(to.plan, t.style));
    w.Real(50, Degrees(g.rotation));
    w.Int(73, t.line_spacing_style);
    w.Real(44, t.line_spacing);
    return;
  }
  // An attribute is written as one after its insert (WriteEntities); one on its own as a TEXT.
  const bool definition = t.kind == TextKind::kAttributeDefinition;
  const bool attribute = t.kind == TextKind::kAttribute && to.in_insert;
  Begin(to, definition ? "ATTDEF" : attribute ? "ATTRIB" : "TEXT", StyleOf(to, e));
  w.Raw(100, "AcDbText");
  Thickness(to, &e);
  w.Xyz(10, g.point);
  w.Real(40, g.height);
  w.Text(1, text);
  if (g.rotation != 0) w.Real(50, Degrees(g.rotation));
  if (t.width_factor != 1) w.Real(41, t.width_factor);
  if (t.oblique != 0) w.Real(51, Degrees(t.oblique));
  w.Raw(7, TextStyleNameOf(to.plan, t.style));
  if (GenerationOf(t) != 0) w.Int(71, GenerationOf(t));
  if (t.align != TextAlign::kLeft) w.Int(72, static_cast<int>(t.align));
  if (t.Justified()) w.Xyz(11, t.alignment);
  if (!definition && !attribute) {
    w.Raw(100, "AcDbText");
    if (t.baseline != TextBaseline::kBaseline) w.Int(73, static_cast<int>(t.baseline));
    return;
  }
  // Attributes: the vertical justification is 74, 73 their field length.
  w.Raw(100, definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
  if (definition) w.Text(3, to.doc.TextOf(t.prompt));
  w.Text(2, to.doc.TextOf(t.tag));
  w.Int(70, t.attribute_flags);
  if (t.field_length != 0) w.Int(73, t.field_length);
  if (t.baseline != TextBaseline::kBaseline) w.Int(74, static_cast<int>(t.baseline));
}

void WriteInsert(EntityOut& to, const Entity& e, const InsertGeom& g, bool attributes) {
  if (g.block >= to.plan.block_names.size()) Fail("DXF: an insert refers to a block that does not exist");
  GroupWriter& w = to.out;
  bool grid = g.columns > 1 || g.rows > 1;
  Begin(to, "INSERT", StyleOf(to, e));
  w.Raw(100, grid ? "AcDbMInsertBlock" : "AcDbBlockReference");
  if (attributes) w.Int(66, 1);
  w.Raw(2, to.plan.block_names[g.block]);
  w.Xyz(10, g.insertion);
  if (g.scale.x != 1) w.Real(41, g.scale.x);
  if (g.scale.y != 1) w.Real(42, g.scale.y);
  if (g.scale.z != 1) w.Real(43, g.scale.z);
  if (g.rotation != 0) w.Real(50, Degrees(g.rotation));
  if (grid) {
    w.Int(70, g.columns);
    w.Int(71, g.rows);
    w.Real(44, g.column_spacing);
    w.Real(45, g.row_spacing);
  }
  if (!(g.extrusion == Point{0, 0, 1})) w.Xyz(210, g.extrusion);
}

void WritePolyface(EntityOut& to, const Entity& e, const PolyfaceGeom& g) {
  GroupWriter& w = to.out;
  std::span<const Vertex> vertices = to.doc.VerticesOf(g.vertices);
  std::span<const Vertex> faces = to.doc.VerticesOf(g.faces);
  const Handle polyline = Begin(to, "POLYLINE", StyleOf(to, e));
  w.Raw(100, "AcDbPolyFaceMesh");
  w.Int(66, 1);
  w.Xyz(10, Point{});
  w.Int(70, kPolyfaceMesh);
  w.Int(71, static_cast<std::int64_t>(vertices.size()));
  w.Int(72, static_cast<std::int64_t>(faces.size()));
  OwnedBy parts(to, polyline);
  for (const Vertex& p : vertices) {
    Begin(to, "VERTEX", PartStyleOf(to, e));
    w.Raw(100, "AcDbVertex");
    w.Raw(100, "AcDbPolyFaceMeshVertex");
    w.Xyz(10, Point{p.x, p.y, p.z});
    w.Int(70, kVertexPolyface);
  }
  for (const Vertex& f : faces) {
    Begin(to, "VERTEX", PartStyleOf(to, e));
    w.Raw(100, "AcDbFaceRecord");
    w.Xyz(10, Point{});
    w.Int(70, kVertexFace);
    const double indices[4] = {f.x, f.y, f.z, f.bulge};
    for (int k = 0; k < 4; ++k) {
      if (!std::isfinite(indices[k]) || std::fabs(indices[k]) > 32767) Fail("DXF: a polyface face names a vertex out of range");
      auto index = static_cast<std::int64_t>(indices[k]);
      if (index != 0 || k < 3) w.Int(71 + k, index);
    }
  }
  Seqend(to, e);
}

// Its M x N vertices row after row, as R12 and later versions hold them.
void WritePolygonMesh(EntityOut& to, const Entity& e, const PolygonMeshGeom& g) {
  GroupWriter& w = to.out;
  Handle polyline = to.next_handle;
  Begin(to, "POLYLINE", StyleOf(to, e));
  w.Raw(100, "AcDbPolygonMesh");
  w.Int(66, 1);
  w.Xyz(10, Point{});
  w.Int(70, g.flags | kPolygonMeshFlag);
  w.Int(71, g.m);
  w.Int(72, g.n);
  w.Int(73, g.m_density);
  w.Int(74, g.n_density);
  w.Int(75, g.surface_type);
  OwnedBy parts(to, polyline);
  for (const Vertex& p : to.doc.VerticesOf(g.vertices)) {
    Begin(to, "VERTEX", PartStyleOf(to, e));
    w.Raw(100, "AcDbVertex");
    w.Raw(100, "AcDbPolygonMeshVertex");
    w.Xyz(10, Point{p.x, p.y, p.z});
    w.Int(70, kVertexPolygonMesh);
  }
  Seqend(to, e);
}

void WriteSolid(EntityOut& to, const Entity& e, const SolidGeom& g) {
  std::span<const Vertex> c = to.doc.VerticesOf(g.corners);
  if (c.size() != 4) Fail("DXF: a solid without four corners");
  Begin(to, g.trace ? "TRACE" : "SOLID", StyleOf(to, e));
  to.out.Raw(100, "AcDbTrace");
  Thickness(to, &e);
  for (int k = 0; k < 4; ++k) to.out.Xyz(10 + k, Point{c[k].x, c[k].y, c[k].z});
}

void WriteHatch(EntityOut& to, const Entity& e, const HatchGeom& g) {
  if (CoversNoArea(g)) return;
  Style s = StyleOf(to, e);
  s.line_style = kLineStyleByLayer;
  if (to.out.R12()) return HatchBoundary(to, s, g);
  HatchRecord(to, s, g);
}

// The subclass of each kind of dimension, in the order of DimensionKind.
constexpr std::string_view kDimensionSubclasses[] = {
    "AcDbAlignedDimension",   "AcDbAlignedDimension",       "AcDb2LineAngularDimension", "AcDbDiametricDimension",
    "AcDbRadialDimension",    "AcDb3PointAngularDimension", "AcDbOrdinateDimension",
};

bool NotInR12(EntityOut& to, std::string_view type);

// A DIMENSION with its points, its text and the block that draws it, in the standard
// dimension style (the only one the file has). An ARC_DIMENSION has the same common groups,
// then its own subclass (R12 has none: it is left out and named).
void WriteDimension(EntityOut& to, const Entity& e, const DimensionGeom& g) {
  if (g.block >= to.plan.block_names.size()) return;
  if (g.arc && NotInR12(to, "ARC_DIMENSION")) return;
  GroupWriter& w = to.out;
  Begin(to, g.arc ? "ARC_DIMENSION" : "DIMENSION", StyleOf(to, e));
  w.Raw(100, "AcDbDimension");
  w.Raw(2, to.plan.block_names[g.block]);
  w.Xyz(10, g.definition);
  w.Xyz(11, g.text_middle);
  if (g.clone_insertion != Point{}) w.Xyz(12, g.clone_insertion);
  w.Int(70, static_cast<std::int64_t>(g.kind) | g.flags);
  if (!g.text.empty()) w.Text(1, g.text);
  w.Int(71, g.attachment);
  w.Int(72, g.line_spacing_style);
  w.Real(41, g.line_spacing);
  w.Real(42, g.measurement);
  if (g.text_rotation != 0) w.Real(53, Degrees(g.text_rotation));
  if (g.horizontal_direction != 0) w.Real(51, Degrees(g.horizontal_direction));
  w.Xyz(210, g.extrusion);
  w.Raw(3, "Standard");
  if (g.arc) {
    w.Raw(100, "AcDbArcDimension");
    w.Xyz(13, g.points[0]);
    w.Xyz(14, g.points[1]);
    w.Xyz(15, g.points[2]);
    w.Int(70, g.arc_partial ? 1 : 0);
    w.Real(40, g.arc_start);
    w.Real(41, g.arc_end);
    w.Int(71, g.arc_has_leader ? 1 : 0);
    w.Xyz(16, g.arc_leader[0]);
    w.Xyz(17, g.arc_leader[1]);
    return;
  }
  const auto kind = static_cast<std::size_t>(g.kind);
  w.Raw(100, kDimensionSubclasses[kind < std::size(kDimensionSubclasses) ? kind : 0]);
  switch (g.kind) {
    case DimensionKind::kRotated:
    case DimensionKind::kAligned:
      w.Xyz(13, g.points[0]);
      w.Xyz(14, g.points[1]);
      if (g.kind == DimensionKind::kAligned) {
        if (g.extension_rotation != 0) w.Real(52, Degrees(g.extension_rotation));
        break;
      }
      w.Real(50, Degrees(g.rotation));
      if (g.extension_rotation != 0) w.Real(52, Degrees(g.extension_rotation));
      w.Raw(100, "AcDbRotatedDimension");
      break;
    case DimensionKind::kAngular:
      w.Xyz(13, g.points[0]);
      w.Xyz(14, g.points[1]);
      w.Xyz(15, g.points[2]);
      w.Xyz(16, g.arc_point);
      break;
    case DimensionKind::kAngular3Point:
      w.Xyz(13, g.points[0]);
      w.Xyz(14, g.points[1]);
      w.Xyz(15, g.points[2]);
      break;
    case DimensionKind::kDiameter:
    case DimensionKind::kRadius:
      w.Xyz(15, g.points[2]);
      w.Real(40, g.leader_length);
      break;
    case DimensionKind::kOrdinate:
      w.Xyz(13, g.points[0]);
      w.Xyz(14, g.points[1]);
      break;
  }
}

void WriteLeader(EntityOut& to, const Entity& e, const LeaderGeom& g) {
  if (g.vertices.empty()) return;
  GroupWriter& w = to.out;
  if (w.R12()) return Polyline3d(to, StyleOf(to, e), g.vertices, false);
  Begin(to, "LEADER", StyleOf(to, e));
  w.Raw(100, "AcDbLeader");
  w.Raw(3, "Standard");
  w.Int(71, g.arrowhead ? 1 : 0);
  w.Int(72, g.spline ? 1 : 0);
  w.Int(73, static_cast<std::int64_t>(g.annotation));
  w.Int(74, g.hookline_along_x ? 1 : 0);
  w.Int(75, g.hookline ? 1 : 0);
  w.Real(40, g.text_height);
  w.Real(41, g.text_width);
  w.Int(76, static_cast<std::int64_t>(g.vertices.size()));
  for (const Point& p : g.vertices) w.Xyz(10, p);
  w.Xyz(210, g.extrusion);
  w.Xyz(211, g.x_direction);
  w.Xyz(212, g.block_offset);
  w.Xyz(213, g.annotation_offset);
}

bool SplineHasPoints(const SplineGeom& g) { return !g.control_points.empty() || !g.fit_points.empty(); }

// R12's form of a spline: a polyline through points along it (2D when it lies at one
// elevation, else 3D; closed when the spline is).
void SplinePolyline(EntityOut& to, const Entity& e, const SplineGeom& g) {
  std::vector<Point> points = SplinePoints(g);
  const bool closed = (g.flags & kSplineClosed) != 0;
  if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
  bool flat = true;
  for (const Point& p : points) flat = flat && p.z == points.front().z;
  if (!flat) return Polyline3d(to, StyleOf(to, e), points, closed);
  std::vector<Vertex> vertices;
  for (const Point& p : points) vertices.push_back(Vertex{p.x, p.y, p.z, 0});
  Polyline2d(to, StyleOf(to, e), vertices, closed);
}

void WriteSpline(EntityOut& to, const Entity& e, const SplineGeom& g) {
  if (!SplineHasPoints(g)) return;
  GroupWriter& w = to.out;
  if (w.R12()) return SplinePolyline(to, e, g);
  Begin(to, "SPLINE", StyleOf(to, e));
  w.Raw(100, "AcDbSpline");
  const bool weighted = !g.weights.empty() && g.weights.size() == g.control_points.size();
  std::int32_t flags = g.flags;
  if (weighted) flags |= kSplineRational;
  if (flags & kSplinePlanar) w.Xyz(210, g.normal);
  w.Int(70, flags);
  w.Int(71, g.degree);
  w.Int(72, static_cast<std::int64_t>(g.knots.size()));
  w.Int(73, static_cast<std::int64_t>(g.control_points.size()));
  w.Int(74, static_cast<std::int64_t>(g.fit_points.size()));
  w.Real(42, g.knot_tolerance);
  w.Real(43, g.control_tolerance);
  if (!g.fit_points.empty()) w.Real(44, g.fit_tolerance);
  if (g.start_tangent != Point{}) w.Xyz(12, g.start_tangent);
  if (g.end_tangent != Point{}) w.Xyz(13, g.end_tangent);
  for (double k : g.knots) w.Real(40, k);
  if (weighted)
    for (double weight : g.weights) w.Real(41, weight);
  for (const Point& p : g.control_points) w.Xyz(10, p);
  for (const Point& p : g.fit_points) w.Xyz(11, p);
}

void WriteFace3d(EntityOut& to, const Entity& e, const Face3dGeom& g) {
  std::span<const Vertex> c = to.doc.VerticesOf(g.corners);
  if (c.size() != 4) Fail("DXF: a 3D face without four corners");
  Begin(to, "3DFACE", StyleOf(to, e));
  to.out.Raw(100, "AcDbFace");
  for (int k = 0; k < 4; ++k) to.out.Xyz(10 + k, Point{c[k].x, c[k].y, c[k].z});
  if (g.invisible_edges != 0) to.out.Int(70, g.invisible_edges);
}

// True when the file's version has no such entity (R12 has none of the kinds since): the
// entity is counted as left out.
bool NotInR12(EntityOut& to, std::string_view type) {
  if (!to.out.R12()) return false;
  ++to.left_out.kinds[std::string(type)];
  return true;
}

// Angles in degrees; a true colour (DWG 2004+) also as 421.
void WriteLight(EntityOut& to, const Entity& e, const LightGeom& g) {
  if (NotInR12(to, "LIGHT")) return;
  constexpr std::uint32_t kMethodMask = 0xFF000000, kTrueColorMethod = 0xC2000000;
  GroupWriter& w = to.out;
  Begin(to, "LIGHT", StyleOf(to, e));
  w.Raw(100, "AcDbLight");
  w.Int(90, g.class_version);
  w.Text(1, g.name);
  w.Int(70, g.type);
  w.Int(290, g.on ? 1 : 0);
  w.Int(63, g.color);
  if ((g.color_value & kMethodMask) == kTrueColorMethod) w.Int(421, g.color_value & 0xFFFFFF);
  w.Int(291, g.plot_glyph ? 1 : 0);
  w.Real(40, g.intensity);
  w.Xyz(10, g.position);
  w.Xyz(11, g.target);
  w.Int(72, g.attenuation_type);
  w.Int(292, g.use_attenuation_limits ? 1 : 0);
  w.Real(41, g.attenuation_start);
  w.Real(42, g.attenuation_end);
  w.Real(50, Degrees(g.hotspot));
  w.Real(51, Degrees(g.falloff));
  w.Int(293, g.cast_shadows ? 1 : 0);
  w.Int(73, g.shadow_type);
  w.Int(91, g.shadow_map_size);
  w.Int(280, g.shadow_softness);
}

// No entity overrides a property of a part of the mesh (the count of such parts is 0).
void WriteMesh(EntityOut& to, const Entity& e, const MeshGeom& g) {
  if (NotInR12(to, "MESH")) return;
  GroupWriter& w = to.out;
  Begin(to, "MESH", StyleOf(to, e));
  w.Raw(100, "AcDbSubDMesh");
  w.Int(71, g.version);
  w.Int(72, g.blend_crease ? 1 : 0);
  w.Int(91, g.level);
  w.Int(92, static_cast<std::int64_t>(g.vertices.size()));
  for (const Point& p : g.vertices) w.Xyz(10, p);
  w.Int(93, static_cast<std::int64_t>(g.faces.size()));
  for (std::uint32_t v : g.faces) w.Int(90, v);
  w.Int(94, static_cast<std::int64_t>(g.edges.size()));
  for (const MeshEdge& m : g.edges) {
    w.Int(90, m.from);
    w.Int(90, m.to);
  }
  w.Int(95, static_cast<std::int64_t>(g.creases.size()));
  for (double c : g.creases) w.Real(140, c);
  w.Int(90, 0);
}

void WriteWipeout(EntityOut& to, const Entity& e, const WipeoutGeom& g) {
  if (NotInR12(to, "WIPEOUT")) return;
  GroupWriter& w = to.out;
  Begin(to, "WIPEOUT", StyleOf(to, e));
  w.Raw(100, "AcDbWipeout");
  w.Int(90, g.class_version);
  w.Xyz(10, g.origin);
  w.Xyz(11, g.u);
  w.Xyz(12, g.v);
  w.Real(13, g.width);
  w.Real(23, g.height);
  w.Int(70, g.display);
  w.Int(280, g.clipping ? 1 : 0);
  w.Int(281, g.brightness);
  w.Int(282, g.contrast);
  w.Int(283, g.fade);
  w.Int(290, g.clip_inside ? 1 : 0);
  w.Int(71, g.clip_type);
  w.Int(91, static_cast<std::int64_t>(g.clip.size()));
  for (const Point& p : g.clip) {
    w.Real(14, p.x);
    w.Real(24, p.y);
  }
}

// In the standard multiline style (the only one the file has).
void WriteMline(EntityOut& to, const Entity& e, const MlineGeom& g) {
  if (!OfStandardStyle(g) || NotInR12(to, "MLINE")) return;
  GroupWriter& w = to.out;
  Begin(to, "MLINE", StyleOf(to, e));
  w.Raw(100, "AcDbMline");
  w.Raw(2, "Standard");
  w.Handle(340, to.plan.mlinestyle_standard);
  w.Real(40, g.scale);
  w.Int(70, g.justification);
  w.Int(71, g.flags);
  w.Int(72, static_cast<std::int64_t>(g.vertices.size()));
  w.Int(73, g.lines);
  w.Xyz(10, g.base);
  w.Xyz(210, g.extrusion);
  for (const MlineVertex& v : g.vertices) {
    w.Xyz(11, v.point);
    w.Xyz(12, v.direction);
    w.Xyz(13, v.miter);
    for (std::size_t k = 0; k < g.lines; ++k) {
      static const std::vector<double> kNone;
      const std::vector<double>& segment = k < v.segment_params.size() ? v.segment_params[k] : kNone;
      const std::vector<double>& fill = k < v.area_fill_params.size() ? v.area_fill_params[k] : kNone;
      w.Int(74, static_cast<std::int64_t>(segment.size()));
      for (double p : segment) w.Real(41, p);
      w.Int(75, static_cast<std::int64_t>(fill.size()));
      for (double p : fill) w.Real(42, p);
    }
  }
}

// A VIEWPORT: R12 files take its rectangle and number (its view lies in its extended data,
// written when it was read so); later ones every field. Frozen layers by their handles, the
// clip boundary by the handle its entity is written with.
void WriteViewport(EntityOut& to, const Entity& e, const ViewportGeom& g) {
  GroupWriter& w = to.out;
  Begin(to, "VIEWPORT", StyleOf(to, e));
  w.Raw(100, "AcDbViewport");
  w.Xyz(10, g.center);
  w.Real(40, g.width);
  w.Real(41, g.height);
  const std::int32_t id = g.id > 0 ? g.id : to.next_viewport;
  to.next_viewport = id + 1;
  w.Int(68, id);
  w.Int(69, id);
  if (w.R12()) {
    // R12 readers take the view from the extended data, which end the record.
    const ExtendedData data = WithViewInExtendedData(to.doc.ExtrasOf(e).xdata, to.doc, g);
    to.xdata_of = nullptr;
    WriteXData(w, data, [&](std::string_view layer) { return LayerFileName(to.doc, to.plan, layer); },
               [&](std::string_view app) { return ApplicationFileName(to.plan, app); });
    return;
  }
  w.Xy(12, g.view_center_x, g.view_center_y);
  w.Xy(13, g.snap_base_x, g.snap_base_y);
  w.Xy(14, g.snap_spacing_x, g.snap_spacing_y);
  w.Xy(15, g.grid_spacing_x, g.grid_spacing_y);
  w.Xyz(16, g.view_direction);
  w.Xyz(17, g.view_target);
  w.Real(42, g.lens_length);
  w.Real(43, g.front_clip);
  w.Real(44, g.back_clip);
  w.Real(45, g.view_height);
  w.Real(50, Degrees(g.snap_angle));
  w.Real(51, Degrees(g.view_twist));
  w.Int(72, g.circle_zoom);
  for (std::uint32_t layer : g.frozen_layers)
    if (layer < to.plan.layers.size()) w.Handle(331, to.plan.layers[layer]);
  Handle clip = 0;
  if (to.list_handles != nullptr && g.clip_entity >= 0 && static_cast<std::size_t>(g.clip_entity) < to.list_handles->size())
    clip = (*to.list_handles)[static_cast<std::size_t>(g.clip_entity)];
  w.Int(90, static_cast<std::int64_t>(clip != 0 ? g.status : g.status & ~kViewportClipped));
  if (clip != 0) w.Handle(340, clip);
  w.Text(1, g.style_sheet);
  w.Int(281, g.render_mode);
  w.Int(71, g.ucs_per_viewport ? 1 : 0);
  w.Int(74, g.ucs_at_origin ? 1 : 0);
  w.Xyz(110, g.ucs_origin);
  w.Xyz(111, g.ucs_x);
  w.Xyz(112, g.ucs_y);
  w.Int(79, g.ucs_ortho_view);
  w.Real(146, g.ucs_elevation);
  if (w.Version().version >= DxfVersion::kR2004) w.Int(170, g.shade_plot_mode);
  if (w.Version().version >= DxfVersion::kR2007) w.Int(61, g.grid_major);
}

// In the standard multileader style; files before 2007 have no multileaders: left out and named.
void WriteMultileader(EntityOut& to, const Entity& e, const MultileaderGeom& g) {
  if (!HoldsMultileaders(to.out.Version().version)) {
    ++to.left_out.multileaders;
    ++to.next_handle;  // its handle was counted in the plan, which knows no version
    return;
  }
  Begin(to, "MULTILEADER", StyleOf(to, e));
  MultileaderGroups(to.out, to.doc, to.plan, g);
}

// In the standard dimension style (the only one the file has).
void WriteTolerance(EntityOut& to, const Entity& e, const ToleranceGeom& g) {
  if (NotInR12(to, "TOLERANCE")) return;
  Begin(to, "TOLERANCE", StyleOf(to, e));
  to.out.Raw(100, "AcDbFcf");
  to.out.Raw(3, "Standard");
  to.out.Xyz(10, g.insertion);
  to.out.Text(1, g.text);
  if (g.extrusion != Point{0, 0, 1}) to.out.Xyz(210, g.extrusion);
  to.out.Xyz(11, g.x_direction);
}

// REGION, 3DSOLID and BODY: their SAT text enciphered, a line a group 1, a line longer than a
// group holds continued in groups 3, control characters and carets escaped. DXF 2000 to 2010
// hold SAT text in the entity; SAB bytes, R12 and 2013+ (whose files keep the description in
// a section of their own) do not: such a body is left out and named.
void WriteModeler(EntityOut& to, const Entity& e, const ModelerGeom& g) {
  const std::string_view name = ModelerName(g.kind);
  const DxfVersion v = to.out.Version().version;
  if (NotInR12(to, std::string(name).c_str())) return;
  if (!HoldsDescription(g) || g.format != kModelerFormatSat || v >= DxfVersion::kR2013) {
    ++to.left_out.bodies[std::string(name)];
    ++to.next_handle;  // its handle was counted in the plan, which knows no version
    return;
  }
  constexpr std::size_t kGroupText = 255;
  constexpr char kCaretOffset = 64;
  constexpr unsigned char kControlBelow = 32;
  GroupWriter& w = to.out;
  Begin(to, name, StyleOf(to, e));
  w.Raw(100, "AcDbModelerGeometry");
  w.Int(70, g.format);
  const std::string stored = SatText(g.data);
  std::string_view rest(stored);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    std::string escaped;
    for (char c : line) {
      if (c == '^') escaped += "^ ";
      else if (static_cast<unsigned char>(c) < kControlBelow) escaped += {'^', static_cast<char>(c + kCaretOffset)};
      else escaped += c;
    }
    std::size_t at = 0;
    int code = 1;
    do {
      std::size_t n = std::min(kGroupText, escaped.size() - at);
      if (n > 1 && escaped[at + n - 1] == '^' && at + n < escaped.size()) --n;  // an escape stays whole
      w.Raw(code, std::string_view(escaped).substr(at, n));
      at += n;
      code = 3;
    } while (at < escaped.size());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// XLINE and RAY: a base point and a direction.
void WriteEndless(EntityOut& to, const Entity& e, std::string_view type, std::string_view subclass,
                  const Point& base, const Point& direction) {
  if (NotInR12(to, type)) return;
  Begin(to, type, StyleOf(to, e));
  to.out.Raw(100, subclass);
  to.out.Xyz(10, base);
  to.out.Xyz(11, direction);
}

bool IsAttribute(const Document& doc, const Entity& e) {
  const TextGeom* t = AsIf<TextGeom>(&e.geometry);
  return t != nullptr && !e.expansion_part && doc.LayoutOf(*t).kind == TextKind::kAttribute;
}

// How many attributes follow the insert at list[i] (0 for any other entity).
std::size_t AttributesAfter(const Document& doc, std::span<const Entity> list, std::size_t i) {
  if (!Holds<InsertGeom>(list[i].geometry) || list[i].expansion_part) return 0;
  std::size_t n = 0;
  while (i + 1 + n < list.size() && IsAttribute(doc, list[i + 1 + n])) ++n;
  return n;
}

}  // namespace

void WriteEntities(EntityOut& to, std::span<const Entity> list, std::span<const FileHandle> kept) {
  auto kept_at = [&](std::size_t i) { return i < kept.size() ? kept[i] : kNoHandle; };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::size_t attributes = AttributesAfter(to.doc, list, i);
    to.kept = kept_at(i);
    if (attributes == 0) {
      WriteEntity(to, list[i]);
      continue;
    }
    // INSERT with 66, its ATTRIBs and a SEQEND, all owned by the INSERT.
    WriteInsert(to, list[i], As<InsertGeom>(list[i].geometry), true);
    OwnedBy parts(to, to.last_handle);
    to.in_insert = true;
    for (std::size_t k = 1; k <= attributes; ++k) {
      to.kept = kept_at(i + k);
      WriteEntity(to, list[i + k]);
    }
    to.kept = kNoHandle;
    to.in_insert = false;
    Seqend(to, list[i]);
    i += attributes;
  }
  to.kept = kNoHandle;
  FlushXData(to);
}

std::vector<Handle> FirstHandles(const Document& doc, std::span<const Entity> list, Handle first) {
  std::vector<Handle> out(list.size(), 0);
  Handle next = first;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Handle n = HandlesOf(doc, list[i]);
    if (n > 0) out[i] = next;
    next += n;
    if (AttributesAfter(doc, list, i) > 0) {
      // The attributes take their handles, then their SEQEND.
      const std::size_t attributes = AttributesAfter(doc, list, i);
      for (std::size_t k = 1; k <= attributes; ++k) {
        const Handle m = HandlesOf(doc, list[i + k]);
        if (m > 0) out[i + k] = next;
        next += m;
      }
      ++next;
      i += attributes;
    }
  }
  return out;
}

Handle HandlesOf(const Document& doc, std::span<const Entity> list) {
  Handle n = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    n += HandlesOf(doc, list[i]);
    if (AttributesAfter(doc, list, i) > 0) ++n;  // the SEQEND after the attributes
  }
  return n;
}

void WriteEntity(EntityOut& to, const Entity& e) {
  if (e.expansion_part) return;  // its composite is written
  VisitGeometry(
      [&](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, LineGeom>) WriteLine(to, e, g);
        else if constexpr (std::is_same_v<G, ArcGeom>) WriteArc(to, e, g);
        else if constexpr (std::is_same_v<G, CircleGeom>) WriteCircle(to, e, g);
        else if constexpr (std::is_same_v<G, EllipseGeom>) WriteEllipse(to, e, g);
        else if constexpr (std::is_same_v<G, RectangleGeom>) WriteRectangle(to, e, g);
        else if constexpr (std::is_same_v<G, PolylineGeom>) WritePolyline(to, e, g);
        else if constexpr (std::is_same_v<G, TextGeom>) WriteText(to, e, g);
        else if constexpr (std::is_same_v<G, PointGeom>) WritePoint(to, e, g.location);
        else if constexpr (std::is_same_v<G, InsertGeom>) WriteInsert(to, e, g, false);
        else if constexpr (std::is_same_v<G, PolyfaceGeom>) WritePolyface(to, e, g);
        else if constexpr (std::is_same_v<G, PolygonMeshGeom>) WritePolygonMesh(to, e, g);
        else if constexpr (std::is_same_v<G, SolidGeom>) WriteSolid(to, e, g);
        else if constexpr (std::is_same_v<G, HatchGeom>) WriteHatch(to, e, g);
        else if constexpr (std::is_same_v<G, DimensionGeom>) WriteDimension(to, e, g);
        else if constexpr (std::is_same_v<G, LeaderGeom>) WriteLeader(to, e, g);
        else if constexpr (std::is_same_v<G, SplineGeom>) WriteSpline(to, e, g);
        else if constexpr (std::is_same_v<G, Face3dGeom>) WriteFace3d(to, e, g);
        else if constexpr (std::is_same_v<G, XlineGeom>) WriteEndless(to, e, "XLINE", "AcDbXline", g.base, g.direction);
        else if constexpr (std::is_same_v<G, ToleranceGeom>) WriteTolerance(to, e, g);
        else if constexpr (std::is_same_v<G, MlineGeom>) WriteMline(to, e, g);
        else if constexpr (std::is_same_v<G, WipeoutGeom>) WriteWipeout(to, e, g);
        else if constexpr (std::is_same_v<G, MeshGeom>) WriteMesh(to, e, g);
        else if constexpr (std::is_same_v<G, MultileaderGeom>) WriteMultileader(to, e, g);
        else if constexpr (std::is_same_v<G, LightGeom>) WriteLight(to, e, g);
        else if constexpr (std::is_same_v<G, ModelerGeom>) WriteModeler(to, e, g);
        else if constexpr (std::is_same_v<G, RayGeom>) WriteEndless(to, e, "RAY", "AcDbRay", g.base, g.direction);
        else if constexpr (std::is_same_v<G, ViewportGeom>) WriteViewport(to, e, g);
        // Entities of other kinds carry no geometry we could write.
      },
      e.geometry);
}

Handle HandlesOf(const Document& doc, const Entity& e) {
  if (e.expansion_part) return 0;
  const Handle fill = FillHatchOf(doc, e) ? 1 : 0;
  return VisitGeometry(
      [&](const auto& g) -> Handle {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, ArcGeom> || std::is_same_v<G, RectangleGeom>) {
          return 1 + fill;
        } else if constexpr (std::is_same_v<G, PolylineGeom>) {
          std::span<const Vertex> v = WrittenVertices(doc, g);
          if (v.empty()) return 0;
          Handle n = 1;
          if (g.plines_3d) n += v.size() + 1;  // the vertices and the SEQEND
          return n + fill;
        } else if constexpr (std::is_same_v<G, PolyfaceGeom>) {
          return 1 + Handle{g.vertices.count} + Handle{g.faces.count} + 1;
        } else if constexpr (std::is_same_v<G, PolygonMeshGeom>) {
          return 1 + Handle{g.vertices.count} + 1;
        } else if constexpr (std::is_same_v<G, HatchGeom>) {
          return CoversNoArea(g) ? 0 : 1;
        } else if constexpr (std::is_same_v<G, OtherGeom> || std::is_same_v<G, TableGeom>) {
          return 0;
        } else if constexpr (std::is_same_v<G, DimensionGeom>) {
          return g.block < doc.blocks.size() ? 1 : 0;
        } else if constexpr (std::is_same_v<G, LeaderGeom>) {
          return g.vertices.empty() ? 0 : 1;
        } else if constexpr (std::is_same_v<G, SplineGeom>) {
          return SplineHasPoints(g) ? 1 : 0;
        } else if constexpr (std::is_same_v<G, MlineGeom>) {
          return OfStandardStyle(g) ? 1 : 0;
        } else {
          return 1;
        }
      },
      e.geometry);
}

}  // namespace vx::drawing::dxf

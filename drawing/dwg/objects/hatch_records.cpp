/*
 * Converts between the HATCH record and the document's hatch. HatchOfRecord turns each path into a
 * loop, edge by edge through EdgeOfRecord, copies the pattern and seeds, and finally moves the
 * result out of the plane given by the extrusion. RecordOfHatch goes the other way through
 * RecordOfEdge and always writes in the +Z plane. Reading is lenient, replacing values out of
 * range by defaults, while writing passes coordinates, angles and other real numbers through
 * Finite and stops on counts the format cannot hold.
 */
#include "drawing/dwg/objects/hatch_records.h"

#include <type_traits>

#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/writer_context.h"
#include "core/color.h"
#include "core/error.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/hatch_patterns.h"

namespace vx::drawing::dwg {

namespace {

constexpr auto Type(EdgeType t) { return static_cast<std::uint8_t>(t); }

HatchPoint P(const Vec2& v) { return {v.x, v.y}; }
// Unlike P, checks both coordinates with Finite, since this direction leads to a file.
Vec2 V(const HatchPoint& p) { return {Finite(p.x), Finite(p.y)}; }

std::vector<HatchPoint> Points(const std::vector<Vec2>& v) {
  std::vector<HatchPoint> out;
  out.reserve(v.size());
  for (const Vec2& p : v) out.push_back(P(p));
  return out;
}

// Fit points and end tangents are not carried over; a spline edge is taken from its knots and
// control points alone.
HatchEdge EdgeOfRecord(const HatchEdgeRecord& e) {
  switch (static_cast<EdgeType>(e.type)) {
    case EdgeType::kArc:
      return HatchArcEdge{P(e.a), e.radius_or_ratio, e.start_angle, e.end_angle, e.ccw};
    case EdgeType::kEllipse:
      return HatchEllipseEdge{P(e.a), P(e.b), e.radius_or_ratio, e.start_angle, e.end_angle, e.ccw};
    case EdgeType::kSpline: {
      HatchSplineEdge s;
      // The file's degree is unsigned 32 bit and the document's signed, so it is capped before the
      // cast: 40000 becomes 32767, and no value can turn negative.
      s.degree = static_cast<std::int32_t>(e.degree > 0x7FFF ? 0x7FFF : e.degree);
      s.rational = e.rational;
      s.periodic = e.periodic;
      s.knots = e.knots;
      s.control_points = Points(e.control_points);
      if (e.rational) s.weights = e.weights;
      return s;
    }
    default:
      // Also takes any type that is not one of the other three, so an edge always results.
      return HatchLineEdge{P(e.a), P(e.b)};
  }
}

// Starts from a default record and fills only the fields of the edge's own type. The last branch
// has no type test and takes whatever is not a line, arc or ellipse, so a new kind of edge in the
// variant needs a branch before it.
HatchEdgeRecord RecordOfEdge(const HatchEdge& edge) {
  HatchEdgeRecord r;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          r.type = Type(EdgeType::kLine);
          r.a = V(e.start), r.b = V(e.end);
        } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
          r.type = Type(EdgeType::kArc);
          r.a = V(e.center);
          r.radius_or_ratio = Finite(e.radius);
          r.start_angle = Finite(e.start_angle), r.end_angle = Finite(e.end_angle);
          r.ccw = e.ccw;
        } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
          r.type = Type(EdgeType::kEllipse);
          r.a = V(e.center), r.b = V(e.major_axis);
          r.radius_or_ratio = Finite(e.ratio);
          r.start_angle = Finite(e.start_angle), r.end_angle = Finite(e.end_angle);
          r.ccw = e.ccw;
        } else {
          // R2000 keeps no fit data: a spline is its knots and control points.
          r.type = Type(EdgeType::kSpline);
          // Raised to 1 before the cast, as a negative degree would become a huge unsigned number.
          r.degree = static_cast<std::uint32_t>(e.degree < 1 ? 1 : e.degree);
          // Fields reads one weight per control point, so 4 points with 3 weights are written as a
          // non-rational spline without weights.
          r.rational = e.rational && e.weights.size() == e.control_points.size();
          r.periodic = e.periodic;
          for (double k : e.knots) r.knots.push_back(Finite(k));
          for (const HatchPoint& p : e.control_points) r.control_points.push_back(V(p));
          if (r.rational)
            for (double w : e.weights) r.weights.push_back(Finite(w));
        }
      },
      edge);
  return r;
}

// A gradient's colour as a CmColor of R2004+: its method (true colour, by layer, by block or
// an index) beside the index.
CmColor GradientColorRecord(const HatchGradientColor& c) {
  // The index is kept even beside a true colour; only value differs between the cases below.
  CmColor out = IndexColor(static_cast<std::uint16_t>(c.index));
  if (c.true_color >= 0) {
    // The method fills the top byte and the colour the bits below it; the shift binds tighter than
    // the or.
    out.value = kColorMethodTrueColor << 24 | FileRgbOf(c.true_color);
    return out;
  }
  const std::uint32_t method = c.index == kColorByLayer   ? kColorMethodByLayer
                               : c.index == kColorByBlock ? kColorMethodByBlock
                                                          : kColorMethodIndex;
  // Only the index method uses the low byte: index 7 gives the method byte and 7, by layer or by
  // block gives the method byte and zeros.
  out.value = method << 24 | (method == kColorMethodIndex ? static_cast<std::uint32_t>(c.index) & 0xFF : 0);
  return out;
}

}  // namespace

HatchGeom HatchOfRecord(const HatchObject& o, Version version, const CodePage& code_page) {
  HatchGeom h;
  for (const HatchPathRecord& path : o.paths) {
    HatchLoop loop;
    loop.flags = path.flags;
    if (path.flags & kPathPolyline) {
      // Bulges count only when the path says it has them; otherwise the segments are straight.
      for (const HatchPathVertex& v : path.vertices) loop.vertices.push_back({v.point.x, v.point.y, path.has_bulges ? v.bulge : 0});
    } else {
      for (const HatchEdgeRecord& e : path.edges) loop.edges.push_back(EdgeOfRecord(e));
    }
    h.loops.push_back(std::move(loop));
  }
  HatchPattern& p = h.pattern;
  p.name = TextFromFile(o.name, version, code_page);
  p.solid = o.solid;
  // The cast is valid for 0 to 2 only, so a pattern type of 5, say, is taken as predefined.
  p.type = o.pattern_type <= 2 ? static_cast<HatchPatternType>(o.pattern_type) : HatchPatternType::kPredefined;
  // A solid record stores no angle, scale or lines, so the pattern's own defaults stay.
  if (!o.solid) {
    p.angle = o.angle;
    p.scale = o.scale;
    p.double_hatch = o.double_hatch;
    for (const HatchLineRecord& l : o.lines) p.lines.push_back(HatchPatternLine{l.angle, P(l.base), P(l.offset), l.dashes});
  }
  h.style = o.style <= 2 ? static_cast<HatchStyle>(o.style) : HatchStyle::kOddParity;
  h.pixel_size = o.pixel_size;
  h.seeds = Points(o.seeds);
  h.elevation = o.elevation;
  // Has to come last: loops, seeds and elevation are all still in the plane of the extrusion until
  // this call.
  return HatchFromPlane(h, o.extrusion.x, o.extrusion.y, o.extrusion.z);
}

void RecordOfHatch(const HatchGeom& h, const FileTextForm& text, HatchObject& o) {
  // The record may have been filled before, so the gradient is reset here and the lists below are
  // cleared before anything is added.
  o.gradient = {};
  if (h.gradient.on) {
    // The qualified name is needed, because inside this namespace HatchGradient is the record's
    // struct of that name.
    const drawing::HatchGradient& g = h.gradient;
    o.gradient.is_gradient = 1;
    o.gradient.angle = Finite(g.angle);
    o.gradient.shift = Finite(g.shift);
    o.gradient.tint = Finite(g.tint);
    o.gradient.single_color = g.single_color ? 1 : 0;
    o.gradient.name = text.Of(g.name);
    for (const HatchGradientColor& c : g.colors) o.gradient.colors.emplace_back(Finite(c.value), GradientColorRecord(c));
  }
  o.elevation = Finite(h.elevation);
  // The document's hatch already lies in the drawing's plane, so no other extrusion is needed.
  o.extrusion = kUnitZ;
  o.associative = false;
  o.paths.clear();
  for (const HatchLoop& loop : h.loops) {
    HatchPathRecord path;
    // Fields chooses between vertices and edges by the polyline bit of these flags, so IsPolyline
    // below has to agree with that bit.
    path.flags = loop.flags;
    path.closed = true;
    if (loop.IsPolyline()) {
      for (const HatchVertex& v : loop.vertices) {
        path.vertices.push_back({V({v.x, v.y}), Finite(v.bulge)});
        // One curved segment is enough for every vertex of the path to store a bulge, 0 for the
        // straight ones.
        path.has_bulges = path.has_bulges || v.bulge != 0;
      }
    } else {
      for (const HatchEdge& e : loop.edges) path.edges.push_back(RecordOfEdge(e));
    }
    o.paths.push_back(std::move(path));
  }
  const HatchPattern p = WrittenPattern(h.pattern);
  constexpr std::size_t kMostLines = 0xFFFF;  // the counts are bit shorts
  // Checked before the lines are copied, since Fields casts these counts to 16 bits and would
  // silently drop the rest of a larger number.
  if (p.lines.size() > kMostLines) Fail("DWG writer: a hatch pattern has more lines than a DWG holds");
  for (const HatchPatternLine& l : p.lines)
    if (l.dashes.size() > kMostLines) Fail("DWG writer: a hatch pattern line has more dashes than a DWG holds");
  // A solid fill without a name gets the standard one; an unnamed line pattern keeps its empty
  // name.
  o.name = text.Of(p.solid && p.name.empty() ? std::string("SOLID") : p.name);
  o.solid = p.solid;
  o.pattern_type = static_cast<std::uint16_t>(p.type);
  o.style = static_cast<std::uint16_t>(h.style);
  o.angle = Finite(p.angle);
  o.scale = Finite(p.scale);
  o.double_hatch = p.double_hatch;
  o.lines.clear();
  for (const HatchPatternLine& l : p.lines) {
    HatchLineRecord r{Finite(l.angle), V(l.base), V(l.offset), {}};
    for (double d : l.dashes) r.dashes.push_back(Finite(d));
    o.lines.push_back(std::move(r));
  }
  o.pixel_size = Finite(h.pixel_size);
  o.seeds.clear();
  for (const HatchPoint& s : h.seeds) o.seeds.push_back(V(s));
}

}  // namespace vx::drawing::dwg

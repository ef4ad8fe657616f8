#include "drawing/dxf/entity_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/color.h"
#include "drawing/dxf/multileader_reader.h"
#include "drawing/model/finite.h"
#include "drawing/model/geometry.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"
#include "drawing/dxf/record_groups.h"
#include "drawing/dxf/xdata_groups.h"
#include "drawing/model/polyline_widths.h"

namespace vx::drawing::dxf {

namespace {

constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr std::int64_t kPolylineClosed = 1;
constexpr std::int64_t kPolyline3d = 8;
constexpr std::int64_t kPolygonMesh = 16;
constexpr std::int64_t kPolyfaceMesh = 64;
constexpr std::int64_t kVertexSplineFrame = 16;
constexpr std::int64_t kVertexFaceRecord = 128;
constexpr std::int64_t kVertexPolyfaceLocation = 64;
constexpr std::int64_t kLwpolylineClosed = 1;
constexpr int kSubclassCode = 100;
// The method byte of a true colour in a DWG 2004+ colour value (0xC2RRGGBB).
constexpr std::uint32_t kTrueColorMethodBits = 0xC2000000;

double Radians(double degrees) { return degrees * kRadiansPerDegree; }


// Without group 210 the normal is world Z.
Point ExtrusionOf(const Fields& f) { return f.Xyz(210, Point{0, 0, 1}); }

// A lineweight group's value (out-of-range values are the default lineweight).
std::int16_t LineweightOf(std::int64_t value) {
  constexpr std::int64_t kWidest = 211;
  // The range is tested on the 64-bit value, before the cast: 65561 would otherwise wrap to 25 and
  // pass for a real lineweight.
  if (value < kLineweightDefault || value > kWidest) return kLineweightDefault;
  return static_cast<std::int16_t>(value);
}

// Layer, colour, linetype and lineweight of an entity.
Entity Common(ReadContext& cx, const Fields& f) {
  Entity e;
  e.committed = true;
  e.layer = static_cast<std::uint32_t>(cx.LayerOf(f.Text(8)));
  std::int64_t color = f.Int(62, kColorByLayer);
  e.color = color >= 0 && color <= kColorByLayer ? static_cast<std::int32_t>(color) : kColorByLayer;
  e.standard_colors = true;
  if (const Group* g = f.First(420)) e.true_color = RgbOfFileColor(static_cast<std::uint32_t>(g->integer));
  e.line_style = f.Has(6) ? cx.LinetypeOf(f.Text(6)) : kLineStyleByLayer;
  e.pen_width = PenWidthOfLineweight(LineweightOf(f.Int(370, kLineweightByLayer)));
  return e;
}

// What an entity holds beyond its record: extended data, linetype scale (48), transparency
// (440), invisibility (60), thickness (39).
void SetExtras(ReadContext& cx, const Fields& f, std::span<const Group> xdata, Entity& e) {
  EntityExtras x;
  if (!xdata.empty()) x.xdata = XDataOfGroups(cx, xdata);
  x.linetype_scale = f.Real(48, 1);
  x.transparency = static_cast<std::uint32_t>(f.Int(440, kTransparencyByLayer));
  x.invisible = (f.Int(60) & 1) != 0;
  x.thickness = f.Real(39);
  x.lineweight = LineweightBeyondPen(LineweightOf(f.Int(370, kLineweightByLayer)));
  e.extras = cx.doc.AddExtras(std::move(x));
  // The extension dictionary, taken in after the OBJECTS section; the entity keeps its handle.
  if (const std::uint64_t dictionary = XDictionaryOfGroups(f.groups); dictionary != 0) {
    cx.doc.ExtrasFor(e).handle = f.Has(5) ? HandleOfGroup(*f.First(5)) : 0;
    cx.pending_xdictionaries.push_back({PendingXDictionary::kEntity, e.extras, dictionary});
  }
}

// One VERTEX (or ATTRIB, SEQEND) record after a POLYLINE or INSERT.
struct Follower {
  std::string type;
  std::vector<Group> groups;
  std::vector<Group> xdata;
  std::size_t where = 0;
};

// Reads the records after a POLYLINE or an INSERT with attributes: those of type `part`
// until SEQEND (read and dropped). A record of another type ends the run and stays unread.
std::vector<Follower> ReadFollowers(ReadContext& cx, std::string_view part) {
  std::vector<Follower> out;
  Group g;
  while (cx.in.Next(g)) {
    if (g.code != 0) continue;  // ReadRecord leaves the stream at a (0, ...) group
    if (g.text == "SEQEND") {
      std::vector<Group> rest;
      cx.ReadRecord(rest);
      break;
    }
    if (g.text != part) {
      cx.in.PushBack(g);
      break;
    }
    Follower f;
    f.type = std::string(g.text);
    f.where = g.where;
    cx.ReadRecord(f.groups, &f.xdata);
    out.push_back(std::move(f));
  }
  return out;
}

// Stores the closing segment as a copy of the first vertex, so three corners become four vertices.
// The closing segment's bulge sits on the last real vertex, and the copy, which starts no segment,
// gets 0.
void AppendClosing(std::vector<Vertex>& v) {
  if (v.empty()) return;
  Vertex first = v.front();
  first.bulge = 0;
  v.push_back(first);
}

bool AnyBulge(const std::vector<Vertex>& v) {
  for (const Vertex& p : v) {
    if (p.bulge != 0) return true;
  }
  return false;
}

// Common end of both polyline forms. The closing vertex has to be added before AddVertices, which
// puts the list into the document's pool.
Entity Polyline(ReadContext& cx, Entity e, std::vector<Vertex>& v, bool closed, bool is_3d) {
  if (closed) AppendClosing(v);
  PolylineGeom g;
  g.closed = closed;
  g.plines_3d = is_3d;
  e.bulged = AnyBulge(v);
  g.vertices = cx.doc.AddVertices(v);
  e.geometry = g;
  return e;
}

Entity Lwpolyline(ReadContext& cx, const Fields& f, Entity e) {
  Ocs ocs = OcsOf(ExtrusionOf(f));
  double elevation = f.Real(38);
  const double constant_width = f.Real(43);
  std::vector<Vertex> v, widths;  // widths: start (x) and end (y) of each vertex's segment
  v.reserve(std::min<std::size_t>(f.groups.size() / 2, static_cast<std::size_t>(std::max<std::int64_t>(0, f.Int(90)))));
  for (const Group& g : f.groups) {
    if (g.code == 10) {
      v.push_back(Vertex{g.real, 0, elevation, 0});
      widths.push_back(Vertex{constant_width, constant_width, 0, 0});
    } else if (g.code == 20 && !v.empty()) {
      v.back().y = g.real;
    } else if (g.code == 42 && !v.empty()) {
      v.back().bulge = g.real;
    } else if ((g.code == 40 || g.code == 41) && !v.empty()) {
      (g.code == 40 ? widths.back().x : widths.back().y) = g.real;
    }
  }
  if (v.empty()) throw RecordError("LWPOLYLINE without vertices");
  for (Vertex& p : v) {
    Point w = ocs.ToWorld(Point{p.x, p.y, p.z});
    p = Vertex{w.x, w.y, w.z, ocs.Mirrored() ? -p.bulge : p.bulge};
  }
  const bool closed = (f.Int(70) & kLwpolylineClosed) != 0;
  Entity out = Polyline(cx, e, v, closed, false);
  SetPolylineWidths(cx.doc, As<PolylineGeom>(out.geometry), std::move(widths), closed);
  return out;
}

Entity OldPolyline(ReadContext& cx, const Fields& f, Entity e, const std::vector<Follower>& vertices) {
  std::int64_t flags = f.Int(70);
  if (flags & kPolyfaceMesh) {
    std::vector<Vertex> points, faces;
    for (const Follower& r : vertices) {
      Fields vf{r.groups};
      std::int64_t vflags = vf.Int(70);
      if ((vflags & kVertexFaceRecord) && !(vflags & kVertexPolyfaceLocation)) {
        faces.push_back(Vertex{static_cast<double>(vf.Int(71)), static_cast<double>(vf.Int(72)),
                               static_cast<double>(vf.Int(73)), static_cast<double>(vf.Int(74))});
      } else {
        Point p = vf.Xyz(10);
        points.push_back(Vertex{p.x, p.y, p.z, 0});
      }
    }
    PolyfaceGeom g;
    g.vertices = cx.doc.AddVertices(points);
    g.faces = cx.doc.AddVertices(faces);
    e.geometry = g;
    return e;
  }
  if (flags & kPolygonMesh) {
    auto count = [&](int code) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(code), 0, 0xFFFF)); };
    std::vector<Vertex> points;
    for (const Follower& r : vertices) {
      const Point p = Fields{r.groups}.Xyz(10);
      points.push_back(Vertex{p.x, p.y, p.z, 0});
    }
    PolygonMeshGeom g;
    g.vertices = cx.doc.AddVertices(points);
    g.m = count(71), g.n = count(72);
    g.flags = static_cast<std::uint16_t>(std::clamp<std::int64_t>(flags, 0, 0xFFFF));
    g.m_density = count(73), g.n_density = count(74), g.surface_type = count(75);
    e.geometry = g;
    return e;
  }
  bool is_3d = (flags & kPolyline3d) != 0;
  Ocs ocs = OcsOf(is_3d ? Point{0, 0, 1} : ExtrusionOf(f));
  double elevation = f.Real(30);
  std::vector<Vertex> v;
  v.reserve(vertices.size());
  for (const Follower& r : vertices) {
    Fields vf{r.groups};
    if (vf.Int(70) & kVertexSplineFrame) continue;  // the frame of a spline-fit polyline
    Point p = vf.Xyz(10);
    double bulge = vf.Real(42);
    if (!is_3d) {
      p.z = elevation;
      p = ocs.ToWorld(p);
      if (ocs.Mirrored()) bulge = -bulge;
    }
    v.push_back(Vertex{p.x, p.y, p.z, is_3d ? 0 : bulge});
  }
  if (v.empty()) throw RecordError("POLYLINE without vertices");
  return Polyline(cx, e, v, (flags & kPolylineClosed) != 0, is_3d);
}

Entity Arc(const Fields& f, Entity e, bool full_circle) {
  Ocs ocs = OcsOf(ExtrusionOf(f));
  Point center = ocs.ToWorld(f.Xyz(10));
  double radius = f.Real(40);
  if (full_circle) {
    e.geometry = CircleGeom{center, radius};
    return e;
  }
  double start = Radians(f.Real(50)), end = Radians(f.Real(51));
  if (!ocs.identity) {
    double s = ocs.AngleToWorld(start), t = ocs.AngleToWorld(end);
    // Mirroring turns a counter-clockwise arc clockwise, so its ends change places. With extrusion
    // (0, 0, -1), 0 to 90 degrees maps to 180 and 90, and the stored arc runs from 90 to 180.
    if (ocs.Mirrored()) std::swap(s, t);
    start = s, end = t;
  }
  e.geometry = ArcGeom{center, radius, start, end};
  return e;
}

Entity Ellipse(const Fields& f, Entity e) {
  EllipseGeom g;
  g.from_file = true;
  // Centre and major axis are in world coordinates in the file, unlike those of ARC and CIRCLE, so
  // neither passes through an Ocs.
  g.center = f.Xyz(10);
  Point axis = f.Xyz(11);
  double ratio = f.Real(40, 1);
  double major = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  double start = f.Real(41, 0), end = f.Real(42, kTwoPi);
  g.semi_major = major;
  // Axis (4, 0, 0) with ratio 0.5 gives semi-axes 4 and 2 and extents 8 and 4.
  g.semi_minor = std::fabs(ratio) * major;
  g.rotation = std::atan2(axis.y, axis.x);
  if (ExtrusionOf(f).z < 0) {
    // Seen from below the parameter runs clockwise in world x-y.
    double s = -end, t = -start;
    // Negating and exchanging them keeps start before end: 0 to 1 becomes -1 to 0.
    start = s, end = t;
  }
  g.start_angle = start;
  g.end_angle = end;
  g.x_extent = 2 * g.semi_major;
  g.y_extent = 2 * g.semi_minor;
  e.geometry = g;
  return e;
}

// The vertical justification of a single-line text is group 73 of TEXT, 74 of ATTRIB and
// ATTDEF (whose 73 is the field length).
constexpr int kTextVertical = 73;
constexpr int kAttributeVertical = 74;

// A single-line text's geometry, its layout from `layout` (kind, attribute fields) and the
// record's justification (`vertical`: its vertical justification code).
TextGeom LineText(ReadContext& cx, const Fields& f, TextLayout layout, std::int64_t vertical) {
  Ocs ocs = OcsOf(ExtrusionOf(f));
  TextGeom g;
  g.height = f.Real(40);
  g.text = cx.doc.AddText(cx.Decode(f.Text(1)));
  Point insertion = f.Xyz(10);
  g.point = ocs.ToWorld(insertion);
  g.rotation = ocs.AngleToWorld(Radians(f.Real(50)));
  // The alignment point lies at the insertion point's elevation.
  Point alignment = f.Xyz(11, insertion);
  alignment.z = insertion.z;
  TextLayout placed = LineLayoutOf(static_cast<int>(f.Int(72)), static_cast<int>(vertical),
                                   static_cast<int>(f.Int(71)), ocs.ToWorld(alignment), f.Real(41, 1),
                                   Radians(f.Real(51)));
  placed.kind = layout.kind;
  placed.tag = layout.tag;
  placed.prompt = layout.prompt;
  placed.attribute_flags = layout.attribute_flags;
  placed.field_length = layout.field_length;
  placed.style = cx.TextStyleOf(f.Text(7));
  g.layout = cx.doc.AddTextLayout(placed);
  return g;
}

Entity Text(ReadContext& cx, const Fields& f, Entity e, bool mtext) {
  TextGeom g;
  g.height = f.Real(40);
  if (mtext) {
    TextLayout layout = MultilineLayoutOf(static_cast<int>(f.Int(71, kAttachTopLeft)), f.Real(41),
                                          static_cast<int>(f.Int(73, kLineSpacingAtLeast)), f.Real(44, 1),
                                          static_cast<int>(f.Int(72, 1)));
    layout.style = cx.TextStyleOf(f.Text(7));
    g.layout = cx.doc.AddTextLayout(layout);
    std::string raw;
    for (const Group& p : f.groups) {
      if (p.code == 3) raw += p.text;
    }
    raw += f.Text(1);
    g.text = cx.doc.AddText(cx.Decode(raw));
    g.point = f.Xyz(10);
    if (f.Has(50)) {
      g.rotation = Radians(f.Real(50));
    } else if (f.Has(11)) {
      Point d = f.Xyz(11);
      g.rotation = std::atan2(d.y, d.x);
    }
  } else {
    g = LineText(cx, f, TextLayout{}, f.Int(kTextVertical));
  }
  e.geometry = g;
  return e;
}

// ATTRIB (the value of an attribute, after its INSERT) and ATTDEF (its definition, in a block):
// a single-line text with its tag, flags and, for a definition, its prompt. Its text groups are
// those before its attribute subclass (R2018 multi-line attributes repeat some codes after
// it), its attribute groups those before an embedded MTEXT (101).
Entity Attribute(ReadContext& cx, const Fields& all, Entity e, TextKind kind) {
  constexpr int kSubclass = 100, kEmbeddedObject = 101;
  std::size_t own = 0, text = all.groups.size();
  for (; own < all.groups.size() && all.groups[own].code != kEmbeddedObject; ++own) {
    const Group& g = all.groups[own];
    if (g.code == kSubclass && (g.text == "AcDbAttribute" || g.text == "AcDbAttributeDefinition") &&
        text == all.groups.size())
      text = own;
  }
  const Fields f{all.groups.first(own)};
  const Fields text_fields{all.groups.first(std::min(text, own))};
  TextLayout layout;
  layout.kind = kind;
  layout.tag = cx.doc.AddText(cx.Decode(f.Text(2)));
  if (kind == TextKind::kAttributeDefinition) layout.prompt = cx.doc.AddText(cx.Decode(f.Text(3)));
  layout.attribute_flags = static_cast<std::uint8_t>(f.Int(70) & 0xFF);
  layout.field_length = static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(73), 0, 0xFFFF));
  e.geometry = LineText(cx, text_fields, layout, f.Int(kAttributeVertical));
  return e;
}

Entity Solid(ReadContext& cx, const Fields& f, Entity e, bool trace) {
  Ocs ocs = OcsOf(ExtrusionOf(f));
  Vertex corners[4];
  Point third = f.Xyz(12);
  for (int k = 0; k < 4; ++k) {
    Point p = ocs.ToWorld(k == 3 ? f.Xyz(13, third) : f.Xyz(10 + k));
    corners[k] = Vertex{p.x, p.y, p.z, 0};
  }
  e.geometry = SolidGeom{cx.doc.AddVertices(corners), trace};
  return e;
}

// Degree, flags, knots, control points with their weights, fit points and tangents. Weights
// are kept only when every control point has one.
Entity Spline(const Fields& f, Entity e) {
  SplineGeom g;
  constexpr std::int64_t kHighestDegree = 0x7FFF;
  const std::int64_t degree = f.Int(71, 3);
  if (degree < 1 || degree > kHighestDegree) throw RecordError("SPLINE of degree " + std::to_string(degree));
  g.degree = static_cast<std::int32_t>(degree);
  g.flags = static_cast<std::int32_t>(f.Int(70) & 0x7FFF);
  g.normal = f.Xyz(210, Point{0, 0, 1});
  g.knot_tolerance = f.Real(42, kSplineTolerance);
  g.control_tolerance = f.Real(43, kSplineTolerance);
  g.fit_tolerance = f.Real(44, kSplineTolerance);
  g.start_tangent = f.Xyz(12);
  g.end_tangent = f.Xyz(13);
  std::vector<Point>* last = nullptr;  // the list whose last point the y and z groups fill
  for (const Group& p : f.groups) {
    switch (p.code) {
      case 40: g.knots.push_back(p.real); break;
      case 41: g.weights.push_back(p.real); break;
      case 10: g.control_points.push_back(Point{p.real, 0, 0}), last = &g.control_points; break;
      case 11: g.fit_points.push_back(Point{p.real, 0, 0}), last = &g.fit_points; break;
      case 20: case 21: if (last && !last->empty()) last->back().y = p.real; break;
      case 30: case 31: if (last && !last->empty()) last->back().z = p.real; break;
      default: break;
    }
  }
  if (g.weights.size() != g.control_points.size()) g.weights.clear();
  if (g.control_points.empty() && g.fit_points.empty()) throw RecordError("SPLINE without points");
  e.geometry = std::move(g);
  return e;
}

// A control character in a DXF text is a caret and the character this much above it.
constexpr char kCaretOffset = 64;

// REGION, 3DSOLID and BODY: SAT text, a line a group 1 (the rest of a long line in groups 3),
// each character enciphered as in DWG and escaped with carets: "^ " for a caret, "^" and a
// character for a control character. A description not in ASCII is not kept. A 2013+ file keeps the description in its data section:
// none is read then.
Entity Modeler(const Fields& f, std::string_view type, Entity e) {
  ModelerGeom g;
  g.kind = type == "REGION" ? ModelerKind::kRegion : type == "BODY" ? ModelerKind::kBody : ModelerKind::kSolid;
  g.format = static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(70, kModelerFormatSat), 0, 0xFFFF));
  std::string stored;
  bool first = true;
  for (const Group& p : f.groups) {
    if (p.code != 1 && p.code != 3) continue;
    if (p.code == 1 && !first) stored += '\n';
    first = false;
    for (std::size_t k = 0; k < p.text.size(); ++k) {
      char c = p.text[k];
      if (c == '^' && k + 1 < p.text.size()) {
        const char next = p.text[++k];
        c = next == ' ' ? '^' : static_cast<char>(next - kCaretOffset);
      }
      stored += c;
    }
  }
  if (!stored.empty()) stored += '\n';
  // SAT text is ASCII: a character beyond it means the text was changed on its way into the
  // file (a binary DXF of another program's has them), and such a description is not kept.
  constexpr unsigned char kAsciiEnd = 0x80;
  const bool ascii = std::all_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) < kAsciiEnd; });
  if (g.format == kModelerFormatSat && ascii) g.data = SatText(stored);
  e.geometry = std::move(g);
  return e;
}

// The mesh's groups after its subclass marker, in their order: the counts (92 vertices, 93
// face list items, 94 edges, 95 creases) each followed by as many values as there are, the
// edges two 90s each. A count larger than what follows is cut to what follows.
Entity Mesh(const Fields& f, Entity e) {
  MeshGeom g;
  std::size_t at = 0;
  const std::span<const Group> all = f.groups;
  while (at < all.size() && !(all[at].code == kSubclassCode && all[at].text == "AcDbSubDMesh")) ++at;
  auto count = [&](int code) -> std::size_t {
    if (at >= all.size() || all[at].code != code) return 0;
    const std::int64_t n = all[at++].integer;
    return n < 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(all.size())));
  };
  auto next_is = [&](int code) { return at < all.size() && all[at].code == code; };
  for (++at; at < all.size() && all[at].code != 92; ++at) {
    const Group& x = all[at];
    if (x.code == 71) g.version = static_cast<std::uint16_t>(std::clamp<std::int64_t>(x.integer, 0, 0xFFFF));
    else if (x.code == 72) g.blend_crease = x.integer != 0;
    else if (x.code == 91) g.level = static_cast<std::uint32_t>(std::clamp<std::int64_t>(x.integer, 0, 0xFFFFFFFF));
  }
  for (std::size_t n = count(92); n > 0 && next_is(10); --n, ++at) {
    Point p{all[at].real, 0, 0};
    if (at + 1 < all.size() && all[at + 1].code == 20) p.y = all[++at].real;
    if (at + 1 < all.size() && all[at + 1].code == 30) p.z = all[++at].real;
    g.vertices.push_back(p);
  }
  auto index = [&]() { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(all[at++].integer, 0, 0xFFFFFFFF)); };
  for (std::size_t n = count(93); n > 0 && next_is(90); --n) g.faces.push_back(index());
  for (std::size_t n = count(94); n > 0 && next_is(90); --n) {
    MeshEdge m;
    m.from = index();
    if (next_is(90)) m.to = index();
    g.edges.push_back(m);
  }
  for (std::size_t n = count(95); n > 0 && next_is(140); --n) g.creases.push_back(all[at++].real);
  e.geometry = std::move(g);
  return e;
}

// Angles in degrees (radians in the document, as DWG holds them); a true colour 421.
Entity Light(ReadContext& cx, const Fields& f, Entity e) {
  auto count = [&](int code, std::int64_t fallback, std::int64_t high) {
    return std::clamp<std::int64_t>(f.Int(code, fallback), 0, high);
  };
  LightGeom g;
  g.class_version = static_cast<std::uint32_t>(count(90, 1, 0xFFFF));
  g.name = cx.Decode(f.Text(1));
  g.type = static_cast<std::uint32_t>(count(70, 2, 0xFFFF));
  g.on = f.Int(290, 1) != 0;
  g.color = static_cast<std::uint16_t>(count(63, 7, 256));
  if (f.Has(421)) g.color_value = kTrueColorMethodBits | static_cast<std::uint32_t>(f.Int(421) & 0xFFFFFF);
  g.plot_glyph = f.Int(291) != 0;
  g.intensity = f.Real(40, 1);
  g.position = f.Xyz(10);
  g.target = f.Xyz(11, Point{0, 0, -1});
  g.attenuation_type = static_cast<std::uint32_t>(count(72, 0, 0xFFFF));
  g.use_attenuation_limits = f.Int(292) != 0;
  g.attenuation_start = f.Real(41, 1);
  g.attenuation_end = f.Real(42, 10);
  g.hotspot = Radians(f.Real(50));
  g.falloff = Radians(f.Real(51));
  g.cast_shadows = f.Int(293, 1) != 0;
  g.shadow_type = static_cast<std::uint32_t>(count(73, 0, 0xFFFF));
  g.shadow_map_size = static_cast<std::uint16_t>(count(91, 256, 0xFFFF));
  g.shadow_softness = static_cast<std::uint8_t>(count(280, 1, 0xFF));
  e.geometry = std::move(g);
  return e;
}

Entity Wipeout(const Fields& f, Entity e) {
  WipeoutGeom g;
  g.class_version = static_cast<std::uint32_t>(std::clamp<std::int64_t>(f.Int(90), 0, 0xFFFF));
  g.origin = f.Xyz(10);
  g.u = f.Xyz(11, Point{1, 0, 0});
  g.v = f.Xyz(12, Point{0, 1, 0});
  g.width = f.Real(13, 1);
  g.height = f.Real(23, 1);
  g.display = static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(70), 0, 0xFFFF));
  g.clipping = f.Int(280) != 0;
  g.brightness = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.Int(281, 50), 0, 100));
  g.contrast = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.Int(282, 50), 0, 100));
  g.fade = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.Int(283), 0, 100));
  g.clip_inside = f.Int(290) != 0;
  g.clip_type = static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(71, kClipRectangle), 0, 0xFFFF));
  for (const Group& p : f.groups) {
    if (p.code == 14) g.clip.push_back(Point{p.real, 0, 0});
    else if (p.code == 24 && !g.clip.empty()) g.clip.back().y = p.real;
  }
  e.geometry = std::move(g);
  return e;
}

// The multiline's fields, then per vertex (11, 12, 13) and per line of its style a count and
// the segment parameters (74, 41), a count and the area fill parameters (75, 42).
Entity Mline(ReadContext& cx, const Fields& f, Entity e) {
  MlineGeom g;
  g.style = cx.Decode(f.Text(2));
  g.scale = f.Real(40, 1);
  g.justification = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.Int(70), 0, 0xFF));
  g.flags = static_cast<std::uint16_t>(std::clamp<std::int64_t>(f.Int(71), 0, 0xFFFF));
  g.lines = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f.Int(73, 2), 0, 0xFF));
  g.base = f.Xyz(10);
  g.extrusion = ExtrusionOf(f);
  Point* last = nullptr;  // the point whose y and z groups follow
  std::vector<double>* list = nullptr;  // the parameter list being filled
  for (const Group& p : f.groups) {
    MlineVertex* v = g.vertices.empty() ? nullptr : &g.vertices.back();
    switch (p.code) {
      case 11: g.vertices.emplace_back().point.x = p.real, last = &g.vertices.back().point, list = nullptr; break;
      case 12: if (v) v->direction.x = p.real, last = &v->direction; break;
      case 13: if (v) v->miter.x = p.real, last = &v->miter; break;
      case 21: case 22: case 23: if (last) last->y = p.real; break;
      case 31: case 32: case 33: if (last) last->z = p.real; break;
      case 74: if (v) list = &v->segment_params.emplace_back(); break;
      case 75: if (v) list = &v->area_fill_params.emplace_back(); break;
      case 41: case 42: if (list) list->push_back(p.real); break;
      default: break;
    }
  }
  e.geometry = std::move(g);
  return e;
}

Entity Face3d(ReadContext& cx, const Fields& f, Entity e) {
  Vertex corners[4];
  Point third = f.Xyz(12);
  for (int k = 0; k < 4; ++k) {
    Point p = k == 3 ? f.Xyz(13, third) : f.Xyz(10 + k);
    corners[k] = Vertex{p.x, p.y, p.z, 0};
  }
  e.geometry = Face3dGeom{cx.doc.AddVertices(corners), static_cast<std::uint16_t>(f.Int(70) & 0xF)};
  return e;
}

Entity Insert(ReadContext& cx, const Fields& f, Entity e, std::vector<Entity>& list, std::int64_t block,
              std::size_t where) {
  InsertGeom g;
  g.insertion = f.Xyz(10);
  g.scale = Point{f.Real(41, 1), f.Real(42, 1), f.Real(43, 1)};
  g.rotation = Radians(f.Real(50));
  g.extrusion = ExtrusionOf(f);
  std::int64_t columns = f.Int(70, 1), rows = f.Int(71, 1);
  constexpr std::int64_t kGridLimit = 32767;  // 16-bit counts in the file
  // This check has to come before the pending insert is recorded, since a rejected entity never
  // enters the list.
  if (columns < 1 || columns > kGridLimit || rows < 1 || rows > kGridLimit)
    throw RecordError("INSERT with " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows");
  g.columns = static_cast<std::int32_t>(columns);
  g.rows = static_cast<std::int32_t>(rows);
  g.column_spacing = f.Real(44);
  g.row_spacing = f.Real(45);
  e.geometry = g;
  // list.size() is the index this entity gets when ReadEntity appends it. Nothing may be appended,
  // and no RecordError raised, between here and that push_back, or the entry would point at
  // another entity.
  cx.pending_inserts.push_back(PendingInsert{block, list.size(), cx.Decode(f.Text(2)), where});
  return e;
}

// A record (and the vertices that follow it) holding a real that is not a finite number is
// refused before anything is made of it.
void RefuseNonFinite(std::span<const Group> groups) {
  for (const Group& g : groups) {
    if (ValueTypeOf(g.code) == ValueType::kReal && !std::isfinite(g.real))
      throw RecordError("group " + std::to_string(g.code) + " holds a value that is not a finite number");
  }
}

void NotePlace(ReadContext& cx, const Fields& f, std::int64_t block, std::size_t index) {
  if (const Group* h = f.First(5); h != nullptr && block >= -1)
    if (const std::uint64_t handle = HandleOfGroup(*h); handle != 0) cx.entity_places.push_back({handle, block, index});
}

// " (handle 1A)" for an entity with a handle, for messages.
// A VIEWPORT: its rectangle, view, snap, grid and UCS (R12 files hold the rectangle and its
// number only), its frozen layers by handle.
ViewportGeom Viewport(ReadContext& cx, const Fields& f) {
  ViewportGeom g;
  g.center = f.Xyz(10);
  g.width = f.Real(40), g.height = f.Real(41);
  g.id = static_cast<std::int32_t>(f.Int(69));
  g.view_center_x = f.Real(12), g.view_center_y = f.Real(22);
  g.snap_base_x = f.Real(13), g.snap_base_y = f.Real(23);
  g.snap_spacing_x = f.Real(14, 10), g.snap_spacing_y = f.Real(24, 10);
  g.grid_spacing_x = f.Real(15, 10), g.grid_spacing_y = f.Real(25, 10);
  g.view_direction = f.Xyz(16, Point{0, 0, 1});
  g.view_target = f.Xyz(17);
  g.lens_length = f.Real(42, 50), g.front_clip = f.Real(43), g.back_clip = f.Real(44);
  g.view_height = f.Real(45, g.view_height);
  g.snap_angle = f.Real(50) * kRadiansPerDegree;
  g.view_twist = f.Real(51) * kRadiansPerDegree;
  g.circle_zoom = static_cast<std::int32_t>(f.Int(72, 1000));
  g.grid_major = static_cast<std::int32_t>(f.Int(61, 5));
  g.status = static_cast<std::uint32_t>(f.Int(90));
  g.style_sheet = cx.Decode(f.Text(1));
  g.render_mode = static_cast<std::uint8_t>(f.Int(281) & 0xFF);
  g.ucs_per_viewport = f.Int(71) != 0;
  g.ucs_at_origin = f.Int(74, 1) != 0;
  g.ucs_origin = f.Xyz(110), g.ucs_x = f.Xyz(111, Point{1, 0, 0}), g.ucs_y = f.Xyz(112, Point{0, 1, 0});
  g.ucs_elevation = f.Real(146);
  g.ucs_ortho_view = static_cast<std::int16_t>(f.Int(79));
  g.shade_plot_mode = static_cast<std::int16_t>(f.Int(170));
  for (const Group& group : f.groups) {
    if (group.code != 331 && group.code != 341) continue;
    auto it = cx.layer_handles.find(UpperAscii(group.text));
    if (it != cx.layer_handles.end()) g.frozen_layers.push_back(static_cast<std::uint32_t>(it->second));
  }
  return g;
}

std::string HandleNote(const Fields& f) {
  std::string_view h = f.Text(5);
  return h.empty() ? std::string() : " (handle " + std::string(h) + ")";
}

}  // namespace

FileHandle HandleOfRecord(const Fields& f, int code) {
  const std::string_view text = f.Text(code);
  FileHandle h = kNoHandle;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), h, 16);
  return ec == std::errc{} && end == text.data() + text.size() ? h : kNoHandle;
}

void ReadEntity(ReadContext& cx, std::string_view type, std::size_t where, std::vector<Entity>& model_list,
                std::vector<FileHandle>& handles, std::int64_t block) {
  std::vector<Group> groups = std::move(cx.record);
  std::vector<Group> xdata;
  cx.ReadRecord(groups, &xdata);
  Fields f{groups};
  // Hands the buffer back for the next entity, whatever way this one ends.
  struct GiveBack {
    ReadContext& cx;
    std::vector<Group>& groups;
    ~GiveBack() { cx.record = std::move(groups); }
  } give_back{cx, groups};
  std::vector<Follower> followers;
  if (type == "POLYLINE") followers = ReadFollowers(cx, "VERTEX");
  else if (type == "INSERT" && f.Int(66) != 0) followers = ReadFollowers(cx, "ATTRIB");
  // An entity of the ENTITIES section flagged for paper space is drawn on the active sheet.
  const bool paper = f.Int(67) != 0;
  if (paper && block == -1) block = kFirstSheetBlock - static_cast<std::int64_t>(cx.SheetOf("*Paper_Space"));
  const bool on_sheet = block <= kFirstSheetBlock;
  const std::size_t sheet = on_sheet ? static_cast<std::size_t>(kFirstSheetBlock - block) : 0;
  std::vector<Entity>& list = on_sheet ? cx.sheets[sheet] : model_list;
  if (paper && !on_sheet) return;  // a block's paper space entity: none of its own

  try {
    RefuseNonFinite(f.groups);
    for (const Follower& v : followers)
      if (v.type == "VERTEX") RefuseNonFinite(v.groups);
    Entity e = Common(cx, f);
    SetExtras(cx, f, xdata, e);
    if (type == "LINE") {
      e.geometry = LineGeom{f.Xyz(10), f.Xyz(11)};
    } else if (type == "POINT") {
      e.geometry = PointGeom{f.Xyz(10)};
    } else if (type == "CIRCLE" || type == "ARC") {
      e = Arc(f, e, type == "CIRCLE");
    } else if (type == "ELLIPSE") {
      e = Ellipse(f, e);
    } else if (type == "LWPOLYLINE") {
      e = Lwpolyline(cx, f, e);
    } else if (type == "POLYLINE") {
      e = OldPolyline(cx, f, e, followers);
    } else if (type == "TEXT" || type == "MTEXT") {
      e = Text(cx, f, e, type == "MTEXT");
    } else if (type == "ATTDEF") {
      e = Attribute(cx, f, e, TextKind::kAttributeDefinition);
    } else if (type == "SOLID" || type == "TRACE") {
      e = Solid(cx, f, e, type == "TRACE");
    } else if (type == "INSERT") {
      e = Insert(cx, f, e, list, block, where);
    } else if (type == "HATCH") {
      e.geometry = ReadHatch(cx, f, OcsOf(ExtrusionOf(f)));
    } else if (type == "DIMENSION" || type == "ARC_DIMENSION") {
      e.geometry = ReadDimension(cx, f);
      cx.pending_inserts.push_back(PendingInsert{block, list.size(), cx.Decode(f.Text(2)), where});
    } else if (type == "LEADER") {
      e.geometry = ReadLeader(cx, f);
    } else if (type == "SPLINE") {
      e = Spline(f, e);
    } else if (type == "3DFACE") {
      e = Face3d(cx, f, e);
    } else if (type == "REGION" || type == "3DSOLID" || type == "BODY") {
      e = Modeler(f, type, e);
    } else if (type == "WIPEOUT") {
      e = Wipeout(f, e);
    } else if (type == "MESH") {
      e = Mesh(f, e);
    } else if (type == "LIGHT") {
      e = Light(cx, f, e);
    } else if (type == "MLINE") {
      e = Mline(cx, f, e);
    } else if (type == "MULTILEADER") {
      ReadMultileader(cx, f, e);
    } else if (type == "ACAD_TABLE") {
      // Placed as an insert (its AcDbBlockReference groups come first) of the block that draws
      // its cells, named by group 2 and found when the blocks are known.
      std::size_t own = 0;  // where the table's own groups (AcDbTable) begin
      while (own < f.groups.size() && !(f.groups[own].code == 100 && f.groups[own].text == "AcDbTable")) ++own;
      const Fields placing{f.groups.subspan(0, own)};
      TableGeom g;
      g.placed.insertion = placing.Xyz(10);
      g.placed.scale = Point{placing.Real(41, 1), placing.Real(42, 1), placing.Real(43, 1)};
      g.placed.rotation = Radians(placing.Real(50));
      g.placed.extrusion = ExtrusionOf(placing);
      e.geometry = std::move(g);
      cx.pending_inserts.push_back(PendingInsert{block, list.size(), cx.Decode(f.Text(2)), where});
    } else if (type == "TOLERANCE") {
      e.geometry = ToleranceGeom{f.Xyz(10), f.Xyz(11, Point{1, 0, 0}), ExtrusionOf(f), cx.Decode(f.Text(1))};
    } else if (type == "XLINE") {
      e.geometry = XlineGeom{f.Xyz(10), f.Xyz(11, Point{1, 0, 0})};
    } else if (type == "RAY") {
      e.geometry = RayGeom{f.Xyz(10), f.Xyz(11, Point{1, 0, 0})};
    } else if (type == "VIEWPORT") {
      e.geometry = Viewport(cx, f);
      // R12 and R14 files keep the view in the extended data.
      if (!f.Has(45)) ViewFromExtendedData(cx.doc.ExtrasOf(e).xdata, cx.doc, As<ViewportGeom>(e.geometry));
      if (on_sheet && f.Has(340) && f.Text(340) != "0")
        cx.pending_clips.push_back(PendingClip{sheet, list.size(), UpperAscii(f.Text(340))});
    } else {
      e.geometry = OtherGeom{cx.doc.AddText(std::string(type))};
    }
    // Finite values can still give an infinity on their way into world coordinates.
    if (!HoldsOnlyFiniteValues(cx.doc, e)) {
      if (!cx.pending_inserts.empty() && cx.pending_inserts.back().entity == list.size() &&
          cx.pending_inserts.back().block == block)
        cx.pending_inserts.pop_back();
      throw RecordError("it holds a coordinate or size that is not a finite number");
    }
    if (on_sheet && f.Has(5)) cx.sheet_handles[sheet].emplace(UpperAscii(f.Text(5)), list.size());
    list.push_back(std::move(e));
    NotePlace(cx, f, block, list.size() - 1);
    // A sheet's entities take new handles on a save: only the lists read beside `handles` keep theirs.
    if (!on_sheet) handles.push_back(HandleOfRecord(f));
  } catch (const RecordError& error) {
    cx.Warn(where, std::string(type) + HandleNote(f) + " skipped: " + error.what());
    return;
  }
  // The attributes of an insert follow it.
  if (type != "INSERT") return;
  for (const Follower& r : followers) {
    Fields af{r.groups};
    if ((af.Int(67) != 0) != paper) continue;
    try {
      RefuseNonFinite(af.groups);
      Entity common = Common(cx, af);
      SetExtras(cx, af, r.xdata, common);
      Entity attribute = Attribute(cx, af, std::move(common), TextKind::kAttribute);
      if (!HoldsOnlyFiniteValues(cx.doc, attribute))
        throw RecordError("it holds a coordinate or size that is not a finite number");
      list.push_back(std::move(attribute));
      NotePlace(cx, af, block, list.size() - 1);
      if (!on_sheet) handles.push_back(HandleOfRecord(af));
    } catch (const RecordError& error) {
      cx.Warn(r.where, "ATTRIB" + HandleNote(af) + " skipped: " + std::string(error.what()));
    }
  }
}

}  // namespace vx::drawing::dxf

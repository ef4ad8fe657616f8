/*
 * Writes a whole document as JSON text, either returned as one string or handed to a sink in
 * pieces. Writer.Run puts out layers, palette, settings, entities and blocks in a fixed order,
 * appending to the single buffer out_. One writes an entity's common members and then calls the
 * Geometry overload for its shape, which adds its own members through the small field helpers.
 * Those helpers lead with a comma, so they work only after an object's first member. The free
 * functions at the end format numbers and strings, and hatch_json.cpp uses them too.
 */
#include "drawing/files/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "drawing/files/hatch_json.h"
#include "drawing/model/dxf_names.h"
#include "drawing/model/kinds.h"
#include "drawing/model/polyline_widths.h"

namespace vx::drawing {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Joins pieces of text (appending rather than chaining operator+ on temporaries).
std::string Cat(std::initializer_list<std::string_view> parts) {
  // The sizes are added up first so that the result is allocated once. The views may point into
  // temporaries of the calling expression, which live until that expression ends; they must not be
  // kept.
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : parts) out.append(p);
  return out;
}

void AppendUnicodeEscape(std::string& out, unsigned value) {
  out += "\\u00";
  out += kHexDigits[(value >> 4) & 0xF];
  out += kHexDigits[value & 0xF];
}

// Length of the valid UTF-8 sequence that starts at text[i], or 0 when it is none
// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Leads 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2. The
  // bytes C3 A9 give 2, while C0 AF gives 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrower second-byte ranges shut out the invalid forms: after E0 and F0 the overlong
    // ones, after ED the surrogates, after F4 the values above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid; this test must come before the
  // bytes after the lead are read.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

// Integers written in place (std::to_chars), as every number of the document is.
template <class Integer>
void AppendInteger(std::string& out, Integer value) {
  // The longest 64-bit integer takes 20 characters, so the conversion cannot run out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Keeps a reference to the document and a pointer to the sink, so both must outlive it. Run moves
// the buffer out or empties it, so a Writer serves for one run.
class Writer {
 public:
  // With a sink, the text goes to it in pieces of about kPiece bytes as entities are written,
  // so that a large drawing's JSON is never held whole.
  explicit Writer(const Document& doc, const JsonSink* sink = nullptr) : doc_(doc), sink_(sink) {
    // Quoted and escaped once here, because entities repeat their layer's name and One can then
    // copy the finished text.
    layer_names_.reserve(doc.layers.size());
    for (const Layer& l : doc.layers) layer_names_.push_back(JsonString(l.name));
    // Twice the piece size, because the buffer is checked only after a whole entity and so runs
    // past kPiece before it is emptied.
    if (sink_) out_.reserve(2 * kPiece);
  }

  // Returns the whole text without a sink, and an empty string with one, since the sink has then
  // received everything.
  std::string Run() {
    out_ += "{\n  \"layers\": [";
    for (std::size_t i = 0; i < doc_.layers.size(); ++i) {
      if (i) out_ += ", ";
      out_ += JsonString(doc_.layers[i].name);
    }
    out_ += "],\n  \"layer_states\": [";
    for (std::size_t i = 0; i < doc_.layers.size(); ++i) {
      const Layer& l = doc_.layers[i];
      // The document stores "off" while the JSON says "on", hence the negation.
      out_ += Cat({i ? ",\n    " : "\n    ", "{\"name\": ", JsonString(l.name), ", \"color\": ", std::to_string(l.color),
                   ", \"linetype\": ", JsonString(LinetypeNameOf(doc_, l.line_style)), ", \"on\": ", Bool(!l.off),
                   ", \"frozen\": ", Bool(l.frozen), ", \"locked\": ", Bool(l.locked), "}"});
    }
    out_ += "\n  ],\n  \"palette\": [";
    for (std::size_t i = 0; i < doc_.palette.size(); ++i) {
      if (i) out_ += ", ";
      // Palette entries hold bytes: mask rather than split by sign.
      const std::int32_t c = doc_.palette[i];
      // The lowest byte comes first: 0x030201 is written as [1,2,3].
      out_ += Cat({"[", std::to_string(c & 0xFF), ",", std::to_string((c >> 8) & 0xFF), ",",
                   std::to_string((c >> 16) & 0xFF), "]"});
    }
    // The linetype scale is held as text and is therefore quoted, unlike the units per metre.
    out_ += Cat({"],\n  \"settings\": {\"units_per_metre\": ", JsonNumber(doc_.settings.units_per_metre),
                 ", \"linetype_scale\": ", JsonString(doc_.settings.linetype_scale),
                 ", \"code_page\": ", std::to_string(doc_.settings.code_page), "},\n"});
    out_ += "  \"entities\": ";
    Entities(doc_.entities, "  ");
    // A document without blocks has no "blocks" member at all, whereas an empty entity list is
    // still written as "[]".
    if (!doc_.blocks.empty()) {
      out_ += ",\n  \"blocks\": [";
      for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
        const Block& b = doc_.blocks[i];
        out_ += i ? ",\n    " : "\n    ";
        out_ += Cat({"{\"name\": ", JsonString(b.name), ", \"base\": ", PointText(b.base), ", \"entities\": "});
        Entities(b.entities, "    ");
        out_ += "}";
      }
      out_ += "\n  ]";
    }
    out_ += "\n}\n";
    // Whatever is left goes out here whatever its size; without this the end of the document would
    // be lost.
    if (sink_) {
      (*sink_)(out_);
      out_.clear();
    }
    // The buffer is a member, so a plain return would copy it; the move avoids that for a large
    // text.
    return std::move(out_);
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  static std::string_view Bool(bool value) { return value ? "true" : "false"; }
  static std::string PointText(const Point& p) {
    return Cat({"[", JsonNumber(p.x), ", ", JsonNumber(p.y), ", ", JsonNumber(p.z), "]"});
  }
  static std::string PointText(const Vertex& v) { return PointText(Point{v.x, v.y, v.z}); }

  // Serves both the drawing and its blocks, with indent being that of the line holding the list.
  // Blocks therefore also reach the sink in pieces.
  void Entities(const std::vector<Entity>& list, const char* indent) {
    if (list.empty()) {
      out_ += "[]";
      return;
    }
    out_ += "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      out_ += i ? ",\n" : "\n";
      out_ += indent;
      out_ += "  ";
      One(list[i]);
      // Checked between entities, so a piece ends after a complete entity and may be longer than
      // kPiece. The buffer is cleared and used again after the call, so a sink should be done with
      // the text when it returns.
      if (sink_ && out_.size() >= kPiece) {
        (*sink_)(out_);
        out_.clear();
      }
    }
    out_ += "\n";
    out_ += indent;
    out_ += "]";
  }

  // The name is not escaped, so it must be plain text such as the literals used here.
  void Name(std::string_view name) {
    out_ += ", \"";
    out_ += name;
    out_ += "\": ";
  }
  // The value goes in as it stands and must already be JSON; raw text belongs in String or Text,
  // which quote and escape it.
  void Field(std::string_view name, std::string_view value) {
    Name(name);
    out_ += value;
  }
  void Number(std::string_view name, double value) {
    Name(name);
    AppendJsonNumber(out_, value);
  }
  void Integer(std::string_view name, std::int64_t value) {
    Name(name);
    AppendInteger(out_, value);
  }
  void Flag(std::string_view name, bool value) { Field(name, value ? "true" : "false"); }
  void PointField(std::string_view name, const Point& p) {
    Name(name);
    AppendPoint(p);
  }
  void AppendPoint(const Point& p) {
    out_ += '[';
    AppendJsonNumber(out_, p.x);
    out_ += ", ";
    AppendJsonNumber(out_, p.y);
    out_ += ", ";
    AppendJsonNumber(out_, p.z);
    out_ += ']';
  }
  // An index outside the text pool is written as an empty string.
  void Text(std::string_view name, std::uint32_t pool_index) {
    Name(name);
    AppendJsonString(out_, pool_index < doc_.texts.size() ? std::string_view(doc_.texts[pool_index]) : std::string_view());
  }

  // Vertices of a pool range (a range outside the pool gives none rather than reading past it).
  std::span<const Vertex> Pool(PoolRange r) const {
    // Comparing the count with what remains after first avoids a sum that could wrap, and testing
    // first beforehand keeps the subtraction from going below zero. With 10 vertices, first 8 and
    // count 3, 3 is more than the 2 left, so the result is empty.
    if (r.first > doc_.vertices.size() || r.count > doc_.vertices.size() - r.first) return {};
    return doc_.VerticesOf(r);
  }
  // Writes x, y and z only; bulges are left out, and a polyline adds them in a list of its own.
  void PointList(std::string_view name, std::span<const Vertex> list) {
    Name(name);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out_ += ", ";
      AppendPoint(Point{list[i].x, list[i].y, list[i].z});
    }
    out_ += ']';
  }

  // Decides which shapes get the fill_color and fill_pattern members; the others leave them out.
  static bool TakesFill(const Geometry& g) {
    return std::holds_alternative<RectangleGeom>(g) || std::holds_alternative<PolylineGeom>(g) ||
           Holds<EllipseGeom>(g) || std::holds_alternative<CircleGeom>(g) ||
           std::holds_alternative<ArcGeom>(g);
  }

  // "kind" must stay first, as it is the one member written without a leading comma. "type" closes
  // the object after the members of the shape.
  void One(const Entity& e) {
    out_ += "{\"kind\": ";
    AppendJsonString(out_, KindText(e));
    // The stored names already carry their quotes, so the fallback for an unknown layer is a
    // quoted empty string as well.
    Field("layer", e.layer < layer_names_.size() ? std::string_view(layer_names_[e.layer]) : std::string_view("\"\""));
    Integer("color", e.color);
    if (e.standard_colors) Field("standard_color", "true");
    if (e.true_color != kNoTrueColor) Integer("true_color", e.true_color);
    Integer("linestyle", e.line_style);
    Number("penwidth", e.pen_width);
    if (TakesFill(e.geometry)) {
      Integer("fill_color", e.fill_color);
      Integer("fill_pattern", e.fill_pattern);
    }
    // The overload is chosen by the static type of the shape, so a new shape needs a Geometry
    // overload of its own here.
    VisitGeometry([&](const auto& g) { Geometry(g); }, e.geometry);
    String("type", DxfNameOf(doc_, e));
    out_ += "}";
  }

  void Geometry(const LineGeom& g) {
    PointField("start", g.start);
    PointField("end", g.end);
  }
  void Geometry(const ArcGeom& g) {
    PointField("center", g.center);
    Number("radius", g.radius);
    Number("start_angle", g.start_angle);
    Number("end_angle", g.end_angle);
  }
  void Geometry(const CircleGeom& g) {
    PointField("center", g.center);
    Number("radius", g.radius);
  }
  void Geometry(const EllipseGeom& g) {
    PointField("center", g.center);
    // The two forms have different members: an ellipse from a file has semi-axes, rotation and
    // angles, any other just its two extents.
    if (g.from_file) {
      Field("semi_axes", Cat({"[", JsonNumber(g.semi_major), ", ", JsonNumber(g.semi_minor), "]"}));
      Number("rotation", g.rotation);
      Number("start_angle", g.start_angle);
      Number("end_angle", g.end_angle);
    } else {
      Number("x_extent", g.x_extent);
      Number("y_extent", g.y_extent);
    }
  }
  void Geometry(const RectangleGeom& g) {
    PointField("corner", g.corner);
    Number("width", g.width);
    Number("height", g.height);
    Number("rotation", g.rotation);
  }
  void Geometry(const PolylineGeom& g) {
    const auto list = Pool(g.vertices);
    PointList("vertices", list);
    bool any_bulge = false;
    for (const Vertex& v : list) any_bulge = any_bulge || v.bulge != 0;
    // The list is left out when all segments are straight. Otherwise it has one number for each
    // vertex, zeros included, so that positions match: bulges 0, 1 and 0 give [0, 1, 0].
    if (any_bulge) {
      std::string s = "[";
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) s += ", ";
        s += JsonNumber(list[i].bulge);
      }
      Field("bulges", s + "]");
    }
    if (const auto widths = PolylineWidths(doc_, g); !widths.empty()) {
      std::string s = "[";
      for (std::size_t i = 0; i < widths.size(); ++i)
        s += (i ? ", [" : "[") + JsonNumber(widths[i].x) + ", " + JsonNumber(widths[i].y) + "]";
      Field("widths", s + "]");
    }
    Flag("closed", g.closed);
    if (g.plines_3d) Flag("3d", true);
  }
  // Members after the common four depend on the kind: multiline text writes its own set and
  // returns, the other kinds go on to the single-line members. Several are written only when they
  // differ from the default, so a reader must supply those defaults.
  void Geometry(const TextGeom& g) {
    Text("text", g.text);
    PointField("point", g.point);
    Number("height", g.height);
    Number("rotation", g.rotation);
    const TextLayout& t = doc_.LayoutOf(g);
    switch (t.kind) {
      case TextKind::kLine: break;
      case TextKind::kMultiline: Flag("mtext", true); break;
      case TextKind::kAttribute: Flag("attribute", true); break;
      case TextKind::kAttributeDefinition: Flag("attribute_definition", true); break;
    }
    if (t.kind == TextKind::kMultiline) {
      Integer("attachment", t.attachment);
      Number("width", t.width);
      Number("line_spacing", t.line_spacing);
      if (t.line_spacing_style != kLineSpacingAtLeast) Integer("line_spacing_style", t.line_spacing_style);
      if (t.drawing_direction != 1) Integer("drawing_direction", t.drawing_direction);
      return;
    }
    // Single-line texts: what is not left on the baseline, upright and at width 1.
    static constexpr const char* kAlign[] = {"left", "center", "right", "aligned", "middle", "fit"};
    // The enum values index both tables, so the words must keep the order of the enumerators:
    // align 4 with baseline 0 reads "middle baseline".
    static constexpr const char* kBaseline[] = {"baseline", "bottom", "middle", "top"};
    if (t.Justified()) {
      Field("justify", JsonString(std::string(kAlign[static_cast<int>(t.align)]) + " " +
                                  kBaseline[static_cast<int>(t.baseline)]));
      PointField("alignment", t.alignment);
    }
    if (t.width_factor != 1) Number("width_factor", t.width_factor);
    if (t.oblique != 0) Number("oblique", t.oblique);
    if (t.backwards) Flag("backwards", true);
    if (t.upside_down) Flag("upside_down", true);
    if (t.IsAttribute()) {
      Text("tag", t.tag);
      if (t.kind == TextKind::kAttributeDefinition) Text("prompt", t.prompt);
      Integer("attribute_flags", t.attribute_flags);
    }
  }
  void Geometry(const PointGeom& g) { PointField("point", g.location); }
  void Geometry(const InsertGeom& g) {
    // The block is stored by index but written by name; an index outside the list gives an empty
    // name.
    Field("block", JsonString(g.block < doc_.blocks.size() ? doc_.blocks[g.block].name : std::string()));
    PointField("insertion", g.insertion);
    PointField("scale", g.scale);
    Number("rotation", g.rotation);
    PointField("extrusion", g.extrusion);
    Integer("columns", g.columns);
    Integer("rows", g.rows);
    Number("column_spacing", g.column_spacing);
    Number("row_spacing", g.row_spacing);
  }
  void Geometry(const PolygonMeshGeom& g) {
    Integer("m", g.m);
    Integer("n", g.n);
    Integer("flags", g.flags);
    Integer("m_density", g.m_density);
    Integer("n_density", g.n_density);
    Integer("surface_type", g.surface_type);
    PointList("vertices", Pool(g.vertices));
  }
  void Geometry(const PolyfaceGeom& g) {
    PointList("vertices", Pool(g.vertices));
    std::string s = "[";
    const auto faces = Pool(g.faces);
    // Faces share the vertex pool, with four numbers packed into x, y, z and bulge. An entry
    // holding 1, 2, 3 and 4 there becomes [1, 2, 3, 4].
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const Vertex& f = faces[i];
      s += Cat({i ? ", [" : "[", JsonNumber(f.x), ", ", JsonNumber(f.y), ", ", JsonNumber(f.z), ", ",
                JsonNumber(f.bulge), "]"});
    }
    Field("faces", s + "]");
  }
  void Geometry(const SolidGeom& g) {
    PointList("corners", Pool(g.corners));
    if (g.trace) Flag("trace", true);
  }
  // The hatch text brings its own leading comma, so it is appended directly rather than through
  // Field.
  void Geometry(const HatchGeom& g) { out_ += HatchJsonFields(g); }
  // Adds no members, but the overload is needed for the visit; such an entity still gets its
  // common members and its type.
  void Geometry(const OtherGeom&) {}
  void String(std::string_view name, std::string_view value) {
    Name(name);
    AppendJsonString(out_, value);
  }
  void Geometry(const DimensionGeom& g) {
    String("block", g.block < doc_.blocks.size() ? std::string_view(doc_.blocks[g.block].name) : std::string_view());
    Integer("dimension_type", static_cast<std::int32_t>(g.kind));
    PointField("definition", g.definition);
    PointField("text_middle", g.text_middle);
    Number("measurement", g.measurement);
    if (!g.text.empty()) String("text", g.text);
    // Everything below belongs to arc dimensions alone; other dimensions end here.
    if (!g.arc) return;
    PointField("extension_line_1", g.points[0]);
    PointField("extension_line_2", g.points[1]);
    PointField("center", g.points[2]);
    Number("arc_start", g.arc_start);
    Number("arc_end", g.arc_end);
    Flag("partial", g.arc_partial);
    Flag("has_leader", g.arc_has_leader);
    Points("leader", {g.arc_leader[0], g.arc_leader[1]});
  }
  void Points(std::string_view name, const std::vector<Point>& list) {
    Name(name);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out_ += ", ";
      AppendPoint(list[i]);
    }
    out_ += ']';
  }
  void Numbers(std::string_view name, const std::vector<double>& list) {
    Name(name);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out_ += ", ";
      AppendJsonNumber(out_, list[i]);
    }
    out_ += ']';
  }
  void Geometry(const SplineGeom& g) {
    Integer("degree", g.degree);
    Integer("flags", g.flags);
    Numbers("knots", g.knots);
    Points("control_points", g.control_points);
    if (!g.weights.empty()) Numbers("weights", g.weights);
    if (!g.fit_points.empty()) Points("fit_points", g.fit_points);
    // A zero vector stands for no tangent and is left out.
    if (g.start_tangent != Point{}) PointField("start_tangent", g.start_tangent);
    if (g.end_tangent != Point{}) PointField("end_tangent", g.end_tangent);
  }
  void Geometry(const Face3dGeom& g) {
    PointList("corners", Pool(g.corners));
    Integer("invisible_edges", g.invisible_edges);
  }
  void Geometry(const MlineGeom& g) {
    String("style", g.style);
    Integer("lines", g.lines);
    Number("scale", g.scale);
    Integer("justification", g.justification);
    Integer("flags", g.flags);
    PointField("base", g.base);
    // Only the position of each vertex is written, copied into a list that Points can take.
    std::vector<Point> points;
    for (const MlineVertex& v : g.vertices) points.push_back(v.point);
    Points("vertices", points);
  }
  void Geometry(const WipeoutGeom& g) {
    PointField("origin", g.origin);
    PointField("u", g.u);
    PointField("v", g.v);
    Field("size", Cat({"[", JsonNumber(g.width), ", ", JsonNumber(g.height), "]"}));
    Integer("display", g.display);
    Flag("clipping", g.clipping);
    Integer("clip_type", g.clip_type);
    Points("clip", g.clip);
  }
  void Geometry(const MeshGeom& g) {
    Integer("version", g.version);
    Flag("blend_crease", g.blend_crease);
    Integer("level", g.level);
    Points("vertices", g.vertices);
    Name("faces");
    out_ += '[';
    // The callback gets no index, so this flag tells whether a separator is due. Faces may differ
    // in length, as n is given for each.
    bool first = true;
    ForEachMeshFace(g, [&](const std::uint32_t* v, std::size_t n) {
      out_ += first ? "[" : ", [";
      first = false;
      for (std::size_t k = 0; k < n; ++k) out_ += (k ? ", " : "") + std::to_string(v[k]);
      out_ += ']';
    });
    out_ += ']';
    Name("edges");
    out_ += '[';
    for (std::size_t i = 0; i < g.edges.size(); ++i)
      out_ += (i ? ", [" : "[") + std::to_string(g.edges[i].from) + ", " + std::to_string(g.edges[i].to) + "]";
    out_ += ']';
    Numbers("creases", g.creases);
  }
  // The description itself is not dumped: its format and size say what a save writes back.
  void Geometry(const ModelerGeom& g) {
    // A format that is neither of the two is written as an empty string.
    String("format", g.format == kModelerFormatSat ? "SAT" : g.format == kModelerFormatSab ? "SAB" : "");
    Integer("bytes", static_cast<std::int64_t>(g.data.size()));
    if (g.has_point) PointField("point", g.point);
    Integer("isolines", g.isolines);
  }
  void Geometry(const ViewportGeom& g) {
    PointField("center", g.center);
    Number("width", g.width);
    Number("height", g.height);
    PointField("view_target", g.view_target);
    PointField("view_direction", g.view_direction);
    Field("view_center", Cat({"[", JsonNumber(g.view_center_x), ", ", JsonNumber(g.view_center_y), "]"}));
    Number("view_height", g.view_height);
    Number("view_twist", g.view_twist);
    Number("scale", g.Scale());
    Integer("status", g.status);
    // Converted to double only to reuse Numbers. The shortest form applies here too, so 100000
    // comes out as 1e+05, the same value to a JSON reader.
    std::vector<double> frozen(g.frozen_layers.begin(), g.frozen_layers.end());
    Numbers("frozen_layers", frozen);
  }
  void Geometry(const ToleranceGeom& g) {
    PointField("insertion", g.insertion);
    PointField("x_direction", g.x_direction);
    PointField("extrusion", g.extrusion);
    String("text", g.text);
  }
  void Geometry(const XlineGeom& g) {
    PointField("base", g.base);
    PointField("direction", g.direction);
  }
  void Geometry(const RayGeom& g) {
    PointField("base", g.base);
    PointField("direction", g.direction);
  }
  void Geometry(const LeaderGeom& g) {
    Name("vertices");
    out_ += '[';
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
      if (i) out_ += ", ";
      AppendPoint(g.vertices[i]);
    }
    out_ += ']';
    Flag("arrowhead", g.arrowhead);
    if (g.spline) Flag("spline", true);
    Integer("annotation_type", static_cast<std::int32_t>(g.annotation));
    if (g.hookline) Flag("hookline", true);
    Number("text_height", g.text_height);
    Number("text_width", g.text_width);
  }

  const Document& doc_;
  const JsonSink* sink_;
  std::vector<std::string> layer_names_;  // as JSON strings, made once
  std::string out_;
};

}  // namespace

void AppendJsonNumber(std::string& out, double value) {
  // JSON has no form for infinity or NaN, so a reader must expect null where a number would stand.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The shortest text that reads back to the same double needs at most 24 characters, so the
  // buffer is large enough. It does not depend on the locale, so the decimal sign stays a point.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string JsonNumber(double value) {
  std::string out;
  AppendJsonNumber(out, value);
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJsonString(out, text);
  return out;
}

// Output is valid UTF-8 whatever the input bytes are. The loop header does not advance i; each
// branch moves it by the bytes it used.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) AppendUnicodeEscape(out, c);
          else out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      AppendUnicodeEscape(out, c);
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  out += '"';
}

std::string DocumentJson(const Document& doc) { return Writer(doc).Run(); }

// The string Run returns is empty here and is dropped. The sink is called at least once, even for
// an empty document.
void WriteDocumentJson(const Document& doc, const JsonSink& sink) { Writer(doc, &sink).Run(); }

}  // namespace vx::drawing

// Writes the drawings of the interoperability tests as DWG files, each with the entities the
// independent readers must find in it (NAME.expected.jsonl, one record per entity in the
// readers' record form). The expectations are stated here from the drawing calls' inputs,
// not computed by the writer's code.
//
// usage: dwg_samples OUTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "component/cad.h"
#include "drawing/engine.h"
#include "drawing/files/files.h"
#include "drawing/model/line_styles.h"
#include "tests/support/hatch_samples.h"
#include "window/frm_cad.h"

namespace {

using vx::EntityId;
using vx::LayerId;
using vx::Point;
using vx::Vertex;
using namespace vx::drawing;

constexpr double kPi = 3.14159265358979323846;
double Deg(double rad) { return rad * 180 / kPi; }
int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string Pt(double x, double y, double z = 0) {
  return "[" + Num(x) + "," + Num(y) + "," + Num(z) + "]";
}

struct Expect {
  std::vector<std::string> lines;
  void Add(const std::string& type, const std::string& layer, int color, const std::string& rest,
           const std::string& space = "model") {
    lines.push_back("{\"type\":\"" + type + "\",\"space\":\"" + space + "\",\"layer\":\"" + layer +
                    "\",\"color\":" + std::to_string(color) + (rest.empty() ? "" : "," + rest) + "}");
  }
};

// What the tables must hold (layers, linetypes, block records with their flags) and the
// linetype and lineweight (the file's index) of some entities: NAME.tables.json, checked
// through LibreDWG.
struct Tables {
  std::vector<std::string> layers, linetypes, entities, blocks;
  void BlockRecord(const std::string& name, int flags) {
    blocks.push_back("{\"name\":\"" + name + "\",\"flags\":" + std::to_string(flags) + "}");
  }
  void Layer(const std::string& name, int color, bool off, bool frozen, const std::string& linetype,
             int lineweight) {
    layers.push_back("{\"name\":\"" + name + "\",\"color\":" + std::to_string(color) + ",\"off\":" +
                     (off ? "true" : "false") + ",\"frozen\":" + (frozen ? "true" : "false") +
                     ",\"linetype\":\"" + linetype + "\",\"lineweight\":" + std::to_string(lineweight) + "}");
  }
  void Linetype(const std::string& name, const std::string& pattern) {
    linetypes.push_back("{\"name\":\"" + name + "\",\"pattern\":" + pattern + "}");
  }
  void Styled(const std::string& type, const std::string& layer, const std::string& linetype, int lineweight) {
    entities.push_back("{\"type\":\"" + type + "\",\"space\":\"model\",\"layer\":\"" + layer +
                       "\",\"linetype\":\"" + linetype + "\",\"lineweight\":" + std::to_string(lineweight) + "}");
  }
  std::string Json() const {
    auto list = [](const std::vector<std::string>& v) {
      std::string s = "[";
      for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
      return s + "]";
    };
    return "{\"layers\":" + list(layers) + ",\"linetypes\":" + list(linetypes) + ",\"entities\":" + list(entities) +
           ",\"blocks\":" + list(blocks) + "}";
  }
};

// The newer versions each sample is also written in, in a folder named by the year, with the
// same expectations.
constexpr const char* kNewerYears[] = {"2004", "2010", "2013", "2018"};

bool SaveTables(const Tables& t, const std::string& dir, const std::string& name) {
  bool ok = true;
  for (const std::string& folder : {dir, dir + "/2004", dir + "/2010", dir + "/2013", dir + "/2018"}) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name + ".tables.json");
    out << t.Json() << "\n";
    ok = ok && static_cast<bool>(out);
  }
  return ok;
}

// A hatch in the readers' record form: pattern angle in degrees, pattern lines as [angle,
// base x, base y, offset x, offset y, [dashes]], loops of vertices [x, y, bulge] or of edges
// (angles in degrees as the file holds them), seed points.
std::string List(const std::vector<std::string>& items) {
  std::string s = "[";
  for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
  return s + "]";
}
std::string Numbers(const std::vector<double>& v) {
  std::vector<std::string> items;
  for (double d : v) items.push_back(Num(d));
  return List(items);
}
std::string Xy(const HatchPoint& p) { return "[" + Num(p.x) + "," + Num(p.y) + "]"; }

std::string EdgeRecord(const HatchEdge& edge) {
  if (const auto* l = std::get_if<HatchLineEdge>(&edge))
    return "[\"line\"," + Num(l->start.x) + "," + Num(l->start.y) + "," + Num(l->end.x) + "," + Num(l->end.y) + "]";
  if (const auto* a = std::get_if<HatchArcEdge>(&edge))
    return "[\"arc\"," + Num(a->center.x) + "," + Num(a->center.y) + "," + Num(a->radius) + "," +
           Num(Deg(a->start_angle)) + "," + Num(Deg(a->end_angle)) + "," + (a->ccw ? "true" : "false") + "]";
  if (const auto* e = std::get_if<HatchEllipseEdge>(&edge))
    return "[\"ellipse\"," + Num(e->center.x) + "," + Num(e->center.y) + "," + Num(e->major_axis.x) + "," +
           Num(e->major_axis.y) + "," + Num(e->ratio) + "," + Num(Deg(e->start_angle)) + "," +
           Num(Deg(e->end_angle)) + "," + (e->ccw ? "true" : "false") + "]";
  const auto& sp = std::get<HatchSplineEdge>(edge);
  std::vector<std::string> points;
  for (const HatchPoint& p : sp.control_points) points.push_back(Xy(p));
  return "[\"spline\"," + std::to_string(sp.degree) + "," + Numbers(sp.knots) + "," + List(points) + "," +
         Numbers(sp.weights) + "]";
}

std::string HatchFields(const HatchGeom& h, bool with_seeds) {
  const HatchPattern& p = h.pattern;
  std::string s = "\"pattern\":\"" + p.name + "\",\"solid\":" + (p.solid ? "true" : "false") +
                  ",\"paths\":" + std::to_string(h.loops.size());
  if (!p.solid) {
    std::vector<std::string> lines;
    for (const HatchPatternLine& l : p.lines)
      lines.push_back("[" + Num(Deg(l.angle)) + "," + Num(l.base.x) + "," + Num(l.base.y) + "," + Num(l.offset.x) +
                      "," + Num(l.offset.y) + "," + Numbers(l.dashes) + "]");
    s += ",\"pattern_angle\":" + Num(Deg(p.angle)) + ",\"pattern_scale\":" + Num(p.scale) +
         ",\"pattern_lines\":" + List(lines) + ",\"pattern_line_count\":" + std::to_string(lines.size());
  }
  std::vector<std::string> loops;
  for (const HatchLoop& loop : h.loops) {
    std::vector<std::string> items;
    if (loop.IsPolyline()) {
      for (const HatchVertex& v : loop.vertices) items.push_back("[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.bulge) + "]");
      loops.push_back("{\"flags\":" + std::to_string(loop.flags) + ",\"vertices\":" + List(items) + "}");
    } else {
      for (const HatchEdge& e : loop.edges) items.push_back(EdgeRecord(e));
      loops.push_back("{\"flags\":" + std::to_string(loop.flags) + ",\"edges\":" + List(items) + "}");
    }
  }
  s += ",\"loops\":" + List(loops);
  if (with_seeds) {
    std::vector<std::string> seeds;
    for (const HatchPoint& seed : h.seeds) seeds.push_back(Xy(seed));
    s += ",\"seeds\":" + List(seeds);
  }
  return s;
}

// The hatch of a fill: a polyline loop of the given vertices with the pattern of the fill
// code (docs/dwg-writer.md: the patterns' line families at the fill's angle, 3 units apart).
HatchGeom FillOf(std::vector<HatchVertex> vertices, const char* pattern = "SOLID",
                 std::vector<double> family_degrees = {}, double angle_degrees = 0) {
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, std::move(vertices), {}});
  h.pattern.name = pattern;
  h.pattern.solid = family_degrees.empty();
  if (!h.pattern.solid) {
    h.pattern.angle = angle_degrees * kPi / 180;
    h.pattern.scale = 24;
    for (double f : family_degrees) {
      const double a = (f + angle_degrees) * kPi / 180;
      h.pattern.lines.push_back(HatchPatternLine{a, {0, 0}, {-3 * std::sin(a), 3 * std::cos(a)}, {}});
    }
  }
  return h;
}

bool SaveOne(const Document& doc, const Expect& expect, const std::string& dir, const std::string& name,
             const SaveOptions& options) {
  FileResult r = SaveFile(doc, dir + "/" + name + ".dwg", FileFormat::kDwg, options);
  if (!r.ok) {
    std::cerr << r.message << "\n";
    return false;
  }
  std::ofstream out(dir + "/" + name + ".expected.jsonl");
  for (const std::string& l : expect.lines) out << l << "\n";
  return static_cast<bool>(out);
}

bool Save(const Document& doc, const Expect& expect, const std::string& dir, const std::string& name) {
  if (!SaveOne(doc, expect, dir, name, SaveOptions{})) return false;
  for (const char* year : kNewerYears) {
    std::filesystem::create_directories(dir + "/" + year);
    if (!SaveOne(doc, expect, dir + "/" + year, name, SaveOptions{*vx::drawing::dwg::WrittenVersionOf(year), {}}))
      return false;
  }
  return true;
}

// Every kind the drawing calls make, with their attributes, on several layers.
bool DrawingCalls(const std::string& dir) {
  EngineDocument d;
  Expect x;
  auto on = [&](EntityId e, const char* layer, int color) {
    if (!d.FindLayer(layer)) d.AddLayer(layer);
    d.SetEntityLayer(e, layer);
    d.SetColor(e, color);
    d.Update(e);
  };
  EntityId e = d.AddLine(Point{1, 2, 0}, Point{30.25, -4.5, 0});
  d.SetLineStyle(e, 1);
  d.SetPenWidth(e, 2);
  on(e, "0", 1);
  x.Add("LINE", "0", 1, "\"start\":" + Pt(1, 2) + ",\"end\":" + Pt(30.25, -4.5));

  e = d.AddArc(Point{10, 10, 0}, 5, 0.25, 2.5);
  on(e, "Arcs", 2);
  x.Add("ARC", "Arcs", 2, "\"center\":" + Pt(10, 10) + ",\"radius\":5,\"start_angle\":" +
                              Num(Deg(0.25)) + ",\"end_angle\":" + Num(Deg(2.5)));
  // A negative radius draws the circle of radius 4 with the angles half a turn on.
  e = d.AddArc(Point{-10, 10, 0}, -4, 0.5, 1.0);
  on(e, "Arcs", 3);
  x.Add("ARC", "Arcs", 3, "\"center\":" + Pt(-10, 10) + ",\"radius\":4,\"start_angle\":" +
                              Num(Deg(0.5 + kPi)) + ",\"end_angle\":" + Num(Deg(1.0 + kPi)));
  // A pie: the arc and a solid hatch of its sector in the fill colour.
  e = d.AddArc(Point{20, 30, 0}, 3, 0, kPi / 2);
  d.SetFillColor(e, 5);
  d.SetFillPattern(e, 1);
  on(e, "Pies", 6);
  x.Add("ARC", "Pies", 6, "\"center\":" + Pt(20, 30) + ",\"radius\":3,\"start_angle\":0,\"end_angle\":90");
  // The sector: the centre, the quarter turn as one bulged segment, back to the centre.
  x.Add("HATCH", "Pies", 5, HatchFields(FillOf({{20, 30, 0}, {23, 30, std::tan(kPi / 8)}, {20, 33, 0}}), false));

  e = d.AddEllipse(Point{40, 10, 0}, 8, -4);
  on(e, "Ellipses", 4);
  x.Add("ELLIPSE", "Ellipses", 4, "\"center\":" + Pt(40, 10) + ",\"major_axis\":" + Pt(4, 0) +
                                      ",\"ratio\":0.5,\"start_param\":0,\"end_param\":" + Num(2 * kPi));
  e = d.AddEllipse(Point{40, 30, 0}, 3, 9);
  on(e, "Ellipses", 4);
  x.Add("ELLIPSE", "Ellipses", 4, "\"center\":" + Pt(40, 30) + ",\"major_axis\":" + Pt(0, 4.5) +
                                      ",\"ratio\":" + Num(1.0 / 3) + ",\"start_param\":0,\"end_param\":" +
                                      Num(2 * kPi));
  // A box with a zero extent draws a line.
  e = d.AddEllipse(Point{60, 10, 0}, 6, 0);
  on(e, "Ellipses", 4);
  x.Add("LINE", "Ellipses", 4, "\"start\":" + Pt(57, 10) + ",\"end\":" + Pt(63, 10));

  // A rectangle turned about its corner.
  const double turn = 0.5, c = std::cos(turn), s = std::sin(turn);
  e = d.AddRectangle(Point{50, 0, 0}, 10, -5);
  d.Rotate(e, Point{50, 0, 0}, turn);
  on(e, "Rects", 1);
  auto corner = [&](double u, double v) {
    return "[" + Num(50 + u * c - v * s) + "," + Num(0 + u * s + v * c) + ",0]";
  };
  x.Add("LWPOLYLINE", "Rects", 1, "\"closed\":true,\"vertices\":[" + corner(0, 0) + "," + corner(10, 0) +
                                       "," + corner(10, -5) + "," + corner(0, -5) + "]");
  // With both extents zero it draws a point.
  e = d.AddEllipse(Point{60, 20, 0}, 0, 0);
  on(e, "Ellipses", 4);
  x.Add("POINT", "Ellipses", 4, "\"location\":" + Pt(60, 20));

  // A filled rectangle: the outline and a solid hatch in the fill colour.
  e = d.AddRectangle(Point{70, 0, 0}, 4, 3);
  d.SetFillColor(e, 3);
  d.SetFillPattern(e, 1);
  on(e, "Rects", 2);
  x.Add("LWPOLYLINE", "Rects", 2, "\"closed\":true,\"vertices\":[[70,0,0],[74,0,0],[74,3,0],[70,3,0]]");
  x.Add("HATCH", "Rects", 3, HatchFields(FillOf({{70, 0, 0}, {74, 0, 0}, {74, 3, 0}, {70, 3, 0}}), false));

  // A polygon keeps its repeated first vertex; the layer name is one CAD programs refuse.
  vx::VertexList poly{Point{0, 40, 0}, Point{10, 40, 0}, Point{10, 50, 0}, Point{0, 40, 0}};
  e = d.AddPolyline(poly);
  on(e, "Cut:Lines", 5);
  x.Add("LWPOLYLINE", "Cut_Lines", 5, "\"closed\":false,\"vertices\":[[0,40,0],[10,40,0],[10,50,0],[0,40,0]]");
  // A layer whose name is the cleaned name of another gets a name of its own.
  e = d.AddLine(Point{0, 52, 0}, Point{10, 52, 0});
  on(e, "Cut_Lines", 5);
  x.Add("LINE", "Cut_Lines_2", 5, "\"start\":" + Pt(0, 52) + ",\"end\":" + Pt(10, 52));
  // Filled polygons: a hatch with the pattern of the fill code, then the outline.
  vx::VertexList tri{Point{20, 40, 0}, Point{30, 40, 0}, Point{25, 48, 0}};
  e = d.AddPolyline(tri);
  d.SetFillColor(e, 1);
  d.SetFillPattern(e, 3);
  on(e, "Fills", 7);
  x.Add("HATCH", "Fills", 1, HatchFields(FillOf({{20, 40, 0}, {30, 40, 0}, {25, 48, 0}}, "ANSI31", {45}), false));
  x.Add("LWPOLYLINE", "Fills", 7, "\"closed\":false,\"vertices\":[[20,40,0],[30,40,0],[25,48,0]]");
  vx::VertexList quad{Point{40, 40, 0}, Point{50, 40, 0}, Point{50, 48, 0}, Point{40, 48, 0}};
  e = d.AddPolyline(quad);
  d.SetFillColor(e, 2);
  d.SetFillPattern(e, 6);
  on(e, "Fills", 7);
  x.Add("HATCH", "Fills", 2,
        HatchFields(FillOf({{40, 40, 0}, {50, 40, 0}, {50, 48, 0}, {40, 48, 0}}, "NET", {0, 90}), false));
  x.Add("LWPOLYLINE", "Fills", 7, "\"closed\":false,\"vertices\":[[40,40,0],[50,40,0],[50,48,0],[40,48,0]]");
  // A filled polygon with arcs: the hatch keeps the bulges (LINE at 90 degrees: vertical lines).
  vx::VertexList bulged{Point{60, 40, 0}, Point{70, 40, 0}, Point{70, 48, 0}, Point{60, 48, 0}};
  e = d.AddPolyline(bulged);
  {  // the drawing calls make no arcs: set the bulges in the document, as a file would
    auto v = d.Data().VerticesOf(std::get<PolylineGeom>(d.Data().entities.back().geometry).vertices);
    v[1].bulge = 0.5;
    v[3].bulge = -0.25;
  }
  d.SetFillColor(e, 4);
  d.SetFillPattern(e, 2);
  on(e, "Fills", 7);
  x.Add("HATCH", "Fills", 4,
        HatchFields(FillOf({{60, 40, 0}, {70, 40, 0.5}, {70, 48, 0}, {60, 48, -0.25}}, "LINE", {0}, 90), false));
  x.Add("LWPOLYLINE", "Fills", 7, "\"closed\":false,\"vertices\":[[60,40,0],[70,40,0.5],[70,48,0],[60,48,-0.25]]");

  // What CAD programs never write: a pie of radius 0 is the POINT it draws, a filled
  // rectangle without height its outline without a hatch.
  e = d.AddArc(Point{80, 30, 0}, 0, 0, 1);
  d.SetFillColor(e, 5);
  d.SetFillPattern(e, 1);
  on(e, "Pies", 6);
  x.Add("POINT", "Pies", 6, "\"location\":" + Pt(80, 30));
  e = d.AddRectangle(Point{80, 0, 0}, 5, 0);
  d.SetFillColor(e, 3);
  d.SetFillPattern(e, 1);
  on(e, "Rects", 2);
  x.Add("LWPOLYLINE", "Rects", 2, "\"closed\":true,\"vertices\":[[80,0,0],[85,0,0],[85,0,0],[80,0,0]]");

  e = d.AddText("Panel 12 / 3", Point{5, 60, 0}, 2.5);
  d.SetTextRotation(e, 0.3);
  on(e, "Texts", 6);
  x.Add("TEXT", "Texts", 6, "\"text\":\"Panel 12 / 3\",\"insert\":[5,60],\"height\":2.5,\"rotation\":" +
                                Num(Deg(0.3)));
  // A palette entry changed to pure blue is written as the standard blue (5).
  d.Data().palette[12] = Rgb(0, 0, 255);
  e = d.AddLine(Point{0, 70, 0}, Point{10, 70, 0});
  on(e, "Colours", 12);
  x.Add("LINE", "Colours", 5, "\"start\":" + Pt(0, 70) + ",\"end\":" + Pt(10, 70));
  // Line styles and pen widths of entities; by layer when the style says so.
  e = d.AddLine(Point{0, 80, 0}, Point{10, 80, 0});
  d.SetLineStyle(e, 4);
  d.SetPenWidth(e, 4);
  on(e, "Styles", 256);
  x.Add("LINE", "Styles", 256, "\"start\":" + Pt(0, 80) + ",\"end\":" + Pt(10, 80));
  e = d.AddLine(Point{0, 82, 0}, Point{10, 82, 0});
  d.SetLineStyle(e, kLineStyleByLayer);
  on(e, "Styles", 256);
  x.Add("LINE", "Styles", 256, "\"start\":" + Pt(0, 82) + ",\"end\":" + Pt(10, 82));

  // Layer attributes: colour, off, frozen, line style, pen width.
  Document& doc = d.Data();
  Layer& arcs = doc.layers[static_cast<std::size_t>(doc.FindLayer("Arcs"))];
  arcs.color = 3;
  arcs.off = true;
  arcs.line_style = 2;
  arcs.pen_width = 1;
  Layer& pies = doc.layers[static_cast<std::size_t>(doc.FindLayer("Pies"))];
  pies.frozen = true;
  pies.color = 12;  // a standard index: palette entry 12, blue here, does not change it
  Tables t;
  t.Layer("0", 7, false, false, "Continuous", 31);
  t.Layer("Arcs", 3, true, false, "VX_DOT", 7);
  t.Layer("Pies", 12, false, true, "Continuous", 31);
  t.Layer("Cut_Lines", 7, false, false, "Continuous", 31);
  t.Layer("Cut_Lines_2", 7, false, false, "Continuous", 31);
  for (const char* name : {"ByBlock", "ByLayer"}) t.Linetype(name, "[]");
  t.Linetype("Continuous", "[]");
  t.Linetype("VX_DASH", "[5,-2.5]");
  t.Linetype("VX_DOT", "[0,-1.25]");
  t.Linetype("VX_DASHDOT", "[5,-1.25,0,-1.25]");
  t.Linetype("VX_DASHDOTDOT", "[5,-1.25,0,-1.25,0,-1.25]");
  t.Linetype("VX_INVISIBLE", "[0,-1]");
  t.Styled("LINE", "0", "VX_DASH", 11);             // pen width 2: 0.50 mm
  t.Styled("ARC", "Arcs", "Continuous", 29);        // pen width 0: by layer
  t.Styled("LINE", "Styles", "VX_DASHDOTDOT", 17);  // pen width 4: 1.00 mm
  t.Styled("LINE", "Styles", "ByLayer", 29);
  return Save(doc, x, dir, "drawing_calls") && SaveTables(t, dir, "drawing_calls");
}

// Kinds that come from files: circles, points, solids, mtext, block inserts, polyface
// meshes and hatches with several loops.
bool FileKinds(const std::string& dir) {
  Document d;
  Expect x;
  const LayerId parts = d.AddLayer("Parts");
  auto add = [&](Geometry g, LayerId layer, int color) {
    Entity e{g};
    e.layer = static_cast<std::uint32_t>(layer);
    e.color = color;
    d.entities.push_back(e);
  };
  add(CircleGeom{{3, 4, 0}, 2.5}, parts, 1);
  x.Add("CIRCLE", "Parts", 1, "\"center\":" + Pt(3, 4) + ",\"radius\":2.5");
  add(PointGeom{{7, 8, 0}}, parts, 2);
  x.Add("POINT", "Parts", 2, "\"location\":" + Pt(7, 8));
  const Vertex corners[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {2, 2, 0, 0}};
  add(SolidGeom{d.AddVertices(corners)}, parts, 3);
  x.Add("SOLID", "Parts", 3, "");
  TextGeom mt;
  mt.text = d.AddText("Two\\Plines");
  mt.point = {10, 20, 0};
  mt.height = 1.5;
  mt.layout = d.AddTextLayout(MultilineLayoutOf(5, 30, kLineSpacingAtLeast, 1.5, 1));
  add(mt, parts, 4);
  x.Add("MTEXT", "Parts", 4, "\"insert\":" + Pt(10, 20) + ",\"height\":1.5,\"attachment\":5,\"width\":30");
  // Justified texts: centred on the top of their alignment point (narrow and slanted), and fit
  // between two points.
  TextGeom top;
  top.text = d.AddText("Top centre");
  top.point = {60, 20, 0};
  top.height = 2;
  top.layout = d.AddTextLayout(LineLayoutOf(1, 3, 0, Point{70, 25, 0}, 0.8, 0.2));
  add(top, parts, 5);
  x.Add("TEXT", "Parts", 5, "\"text\":\"Top centre\",\"insert\":[60,20],\"height\":2,\"halign\":1,\"valign\":3,"
                            "\"align_point\":[70,25]");
  TextGeom fit;
  fit.text = d.AddText("Fit");
  fit.point = {60, 30, 0};
  fit.height = 2;
  fit.layout = d.AddTextLayout(LineLayoutOf(5, 0, kTextBackwards, Point{80, 30, 0}, 1, 0));
  add(fit, parts, 5);
  x.Add("TEXT", "Parts", 5, "\"text\":\"Fit\",\"insert\":[60,30],\"height\":2,\"halign\":5,\"valign\":0,"
                            "\"align_point\":[80,30]");
  // A block of two lines, inserted twice (once scaled and turned).
  Block b;
  b.name = "Hole";
  Entity l1{LineGeom{{0, 0, 0}, {1, 0, 0}}}, l2{LineGeom{{0, 0, 0}, {0, 1, 0}}};
  b.entities = {l1, l2};
  d.blocks.push_back(b);
  x.Add("LINE", "0", 256, "\"start\":" + Pt(0, 0) + ",\"end\":" + Pt(1, 0), "block:Hole");
  x.Add("LINE", "0", 256, "\"start\":" + Pt(0, 0) + ",\"end\":" + Pt(0, 1), "block:Hole");
  InsertGeom ins;
  ins.block = 0;
  ins.insertion = {30, 30, 0};
  add(ins, parts, 256);
  x.Add("INSERT", "Parts", 256, "\"name\":\"Hole\",\"insert\":" + Pt(30, 30) + ",\"scale\":[1,1,1]");
  ins.insertion = {40, 30, 0};
  ins.scale = {2, 3, 1};
  ins.rotation = 0.25;
  add(ins, parts, 256);
  x.Add("INSERT", "Parts", 256, "\"name\":\"Hole\",\"insert\":" + Pt(40, 30) + ",\"scale\":[2,3,1],\"rotation\":" +
                                    Num(Deg(0.25)));
  // A polyface mesh: a square of two triangles.
  const Vertex mesh[] = {{0, 50, 0, 0}, {5, 50, 0, 0}, {5, 55, 0, 0}, {0, 55, 0, 0}};
  const Vertex faces[] = {{1, 2, 3, 0}, {1, 3, 4, 0}};
  add(PolyfaceGeom{d.AddVertices(mesh), d.AddVertices(faces)}, parts, 5);
  x.Add("POLYLINE", "Parts", 5, "\"subtype\":\"_pface\"");
  // A 3D polyline keeps the z of each vertex.
  const Vertex spatial[] = {{0, 60, 0, 0}, {5, 60, 2, 0}, {5, 65, 4, 0}};
  PolylineGeom p3{d.AddVertices(spatial), false, true};
  add(p3, parts, 2);
  x.Add("POLYLINE", "Parts", 2, "\"subtype\":\"3d\",\"closed\":false,\"vertices\":[[0,60,0,0],[5,60,2,0],[5,65,4,0]]");
  // A hatch read from a file: an outer square with a square hole.
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{60, 0, 0}, {70, 0, 0}, {70, 10, 0}, {60, 10, 0}}, {}});
  h.loops.push_back(HatchLoop{kLoopPolyline, {{63, 3, 0}, {67, 3, 0}, {67, 7, 0}, {63, 7, 0}}, {}});
  Entity he{h};
  he.layer = static_cast<std::uint32_t>(parts);
  he.fill_color = 6;
  d.entities.push_back(he);
  x.Add("HATCH", "Parts", 6, HatchFields(h, true));
  // A hatch with every boundary kind, a dashed pattern and seed points.
  Entity every{vx::drawing::test::EveryEdgeKind()};
  every.layer = static_cast<std::uint32_t>(parts);
  every.color = 2;
  d.entities.push_back(every);
  x.Add("HATCH", "Parts", 2, HatchFields(vx::drawing::test::EveryEdgeKind(), true));
  // A title block: a block with an attribute definition, inserted with the attribute's value
  // (which follows its insert), and a trace.
  TextLayout definition = LineLayoutOf(0, 0, 0, Point{}, 1, 0);
  definition.kind = TextKind::kAttributeDefinition;
  definition.tag = d.AddText("NAME");
  definition.prompt = d.AddText("Panel name?");
  TextGeom field;
  field.text = d.AddText("none");
  field.point = {1, 1, 0};
  field.height = 1;
  field.layout = d.AddTextLayout(definition);
  Block title;
  title.name = "Title";
  title.entities = {Entity{field}};
  d.blocks.push_back(title);
  x.Add("ATTDEF", "0", 256, "\"tag\":\"NAME\",\"text\":\"none\",\"insert\":[1,1],\"height\":1", "block:Title");
  InsertGeom titled;
  titled.block = 1;
  titled.insertion = {80, 30, 0};
  add(titled, parts, 256);
  x.Add("INSERT", "Parts", 256, "\"name\":\"Title\",\"insert\":" + Pt(80, 30) + ",\"scale\":[1,1,1]");
  TextLayout value = definition;
  value.kind = TextKind::kAttribute;
  value.prompt = 0;
  TextGeom valued = field;
  valued.text = d.AddText("Shelf 3");
  valued.point = {81, 31, 0};
  valued.layout = d.AddTextLayout(value);
  add(valued, parts, 3);
  x.Add("ATTRIB", "Parts", 3, "\"tag\":\"NAME\",\"text\":\"Shelf 3\",\"insert\":[81,31],\"height\":1");
  const Vertex trace[] = {{90, 0, 0, 0}, {95, 0, 0, 0}, {90, 1, 0, 0}, {95, 1, 0, 0}};
  add(SolidGeom{d.AddVertices(trace), true}, parts, 4);
  x.Add("TRACE", "Parts", 4, "\"corners\":[[90,0,0],[95,0,0],[90,1,0],[95,1,0]]");
  // Anonymous blocks keep their names: a dimension's "*D4" (and the dimension names it), and a
  // bare "*U", which is numbered "*U1" as CAD programs number anonymous blocks.
  Block drawn_by;
  drawn_by.name = "*D4";
  drawn_by.entities = {Entity{LineGeom{{100, 0, 0}, {110, 0, 0}}}};
  d.blocks.push_back(drawn_by);
  x.Add("LINE", "0", 256, "\"start\":" + Pt(100, 0) + ",\"end\":" + Pt(110, 0), "block:*D4");
  DimensionGeom dim;
  dim.block = 2;
  dim.definition = {110, 5, 0};
  dim.text_middle = {105, 6, 0};
  dim.points[0] = {100, 0, 0};
  dim.points[1] = {110, 0, 0};
  dim.measurement = 10;
  add(dim, parts, 256);
  x.Add("DIMENSION", "Parts", 256, "\"block\":\"*D4\"");
  Block bare;
  bare.name = "*U";
  bare.entities = {Entity{LineGeom{{0, 0, 0}, {0, 2, 0}}}};
  d.blocks.push_back(bare);
  x.Add("LINE", "0", 256, "\"start\":" + Pt(0, 0) + ",\"end\":" + Pt(0, 2), "block:*U1");
  InsertGeom anonymous_insert;
  anonymous_insert.block = 3;
  anonymous_insert.insertion = {120, 0, 0};
  add(anonymous_insert, parts, 256);
  x.Add("INSERT", "Parts", 256, "\"name\":\"*U1\",\"insert\":" + Pt(120, 0) + ",\"scale\":[1,1,1]");
  // The records of the anonymous blocks say they are anonymous (flag 1), the spaces' and named
  // blocks' do not; every record has flag 64, as CAD programs leave the records they saved.
  Tables t;
  constexpr int kAnonymous = 1, kSaved = 64;
  for (const char* name : {"*Model_Space", "*Paper_Space", "Hole", "Title"}) t.BlockRecord(name, kSaved);
  t.BlockRecord("*D4", kSaved | kAnonymous);
  t.BlockRecord("*U1", kSaved | kAnonymous);
  return Save(d, x, dir, "file_kinds") && SaveTables(t, dir, "file_kinds");
}

// Enough entities for many object-map pages, on several layers.
bool ManyLines(const std::string& dir) {
  Document d;
  Expect x;
  for (int i = 0; i < 12; ++i) d.AddLayer("L" + std::to_string(i));
  for (int i = 0; i < 3000; ++i) {
    const double t = i * 0.37;
    Entity e{LineGeom{{t, -t, 0}, {t + 1.5, t * 2, 0}}};
    e.layer = static_cast<LayerId>(1 + i % 12);
    e.color = 1 + i % 7;
    d.entities.push_back(e);
    x.Add("LINE", "L" + std::to_string(i % 12), 1 + i % 7,
          "\"start\":" + Pt(t, -t) + ",\"end\":" + Pt(t + 1.5, t * 2));
  }
  return Save(d, x, dir, "many_lines");
}

bool Empty(const std::string& dir) { return Save(Document{}, Expect{}, dir, "empty"); }

// A file loaded through LoadEntities and drawn on by the host afterwards, then saved: the
// file's lines keep their standard colours (red 1, light grey 9), the host's white and dark
// yellow map through the palette as Init set it to the standard white (255) and RGB(127,
// 127, 0) (56).
bool AfterOpen(const std::string& dir) {
  class NoLoader final : public vx::Loader {
   public:
    void Clear() override {}
    void AddLine(std::string&, float&, float, float&, float) override {}
    void AddArc(std::string&, float&, float, float&, Angle, float) override {}
  };
  Document source;
  Expect x;
  const int file_colors[] = {1, 9};
  for (int i = 0; i < 2; ++i) {
    Entity e{LineGeom{{0, double(i), 0}, {10, double(i), 0}}};
    e.color = file_colors[i];
    e.standard_colors = true;
    source.entities.push_back(e);
    x.Add("LINE", "0", file_colors[i], "\"start\":" + Pt(0, i) + ",\"end\":" + Pt(10, i));
  }
  // An insert, which the import expands into parts for the loader: the file saved afterwards
  // holds it once, without its parts beside it.
  Block b;
  b.name = "Mark";
  b.entities = {Entity{LineGeom{{0, 0, 0}, {1, 1, 0}}}};
  source.blocks.push_back(b);
  InsertGeom ins;
  ins.block = 0;
  ins.insertion = {20, 0, 0};
  Entity insert{ins};
  insert.standard_colors = true;
  source.entities.push_back(insert);
  x.Add("LINE", "0", 256, "\"start\":" + Pt(0, 0) + ",\"end\":" + Pt(1, 1), "block:Mark");
  x.Add("INSERT", "0", 256, "\"name\":\"Mark\",\"insert\":" + Pt(20, 0) + ",\"scale\":[1,1,1]");
  const std::string source_file = dir + "/after_open_source.dwg";
  if (!SaveFile(source, source_file).ok) return false;
  vx::cad host;
  host.Init("", 1.0f);
  NoLoader loader;
  if (!host.LoadEntities(source_file, &loader)) return false;
  host.DrawLine(0, -10, 10, -10, Rgb(255, 255, 255), 0, 0);
  x.Add("LINE", "0", 255, "\"start\":" + Pt(0, 10) + ",\"end\":" + Pt(10, 10));
  host.DrawLine(0, -20, 10, -20, Rgb(128, 128, 0), 0, 0);
  x.Add("LINE", "0", 56, "\"start\":" + Pt(0, 20) + ",\"end\":" + Pt(10, 20));
  return Save(vx::window::ThreadWindow().vdSt().Engine().Data(), x, dir, "after_open");
}

// Colours that are not exactly standard ones: a palette entry of the drawing calls, and a
// file's true colour beside its index. R2000 holds the nearest index only; from 2004 the RGB
// goes beside it. A palette entry that is exactly a standard colour stays an index.
bool TrueColors(const std::string& dir) {
  Document d;
  d.palette[20] = Rgb(10, 200, 30);  // nearest standard index: 102
  d.palette[21] = StoredPalette()[5];
  Expect old_versions, newer;
  auto line = [&](int y, std::int32_t color, bool standard, std::int32_t true_color, int aci, const std::string& rgb) {
    Entity e{LineGeom{{0, double(y), 0}, {10, double(y), 0}}};
    e.color = color;
    e.standard_colors = standard;
    e.true_color = true_color;
    d.entities.push_back(e);
    const std::string geometry = "\"start\":" + Pt(0, y) + ",\"end\":" + Pt(10, y);
    old_versions.Add("LINE", "0", aci, geometry);
    newer.Add("LINE", "0", aci, geometry + (rgb.empty() ? "" : ",\"rgb\":" + rgb));
  };
  line(0, 20, false, kNoTrueColor, 102, "[10,200,30]");
  line(1, 3, true, Rgb(1, 2, 3), 3, "[1,2,3]");
  line(2, 21, false, kNoTrueColor, 5, "");
  if (!SaveOne(d, old_versions, dir, "true_colors", SaveOptions{})) return false;
  for (const char* year : kNewerYears)
    if (!SaveOne(d, newer, dir + "/" + year, "true_colors", SaveOptions{*vx::drawing::dwg::WrittenVersionOf(year), {}}))
      return false;
  return true;
}

}  // namespace

// Kinds read from files that the drawing calls do not make: splines by control points (one
// rational, with weights) and by fit points, 3D faces (one a triangle with invisible edges),
// a construction line and a ray.
bool CurvesAndFaces(const std::string& dir) {
  Document d;
  Expect x;
  auto numbers = [](const std::vector<double>& v) {
    std::string t = "[";
    for (std::size_t i = 0; i < v.size(); ++i) t += (i ? "," : "") + Num(v[i]);
    return t + "]";
  };
  auto points = [](const std::vector<Point>& v) {
    std::string t = "[";
    for (std::size_t i = 0; i < v.size(); ++i) t += (i ? "," : "") + Pt(v[i].x, v[i].y, v[i].z);
    return t + "]";
  };
  auto add = [&](Geometry g, int color) {
    Entity e{std::move(g)};
    e.color = color;
    e.standard_colors = true;
    d.entities.push_back(std::move(e));
  };
  SplineGeom cubic;
  cubic.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  cubic.control_points = {{0, 0, 0}, {10, 20, 0}, {30, -5, 1.5}, {45, 10, 0}, {60, 0, 0}};
  add(cubic, 1);
  x.Add("SPLINE", "0", 1, "\"degree\":3,\"knots\":" + numbers(cubic.knots) + ",\"control_points\":" +
                              points(cubic.control_points) + ",\"fit_points\":[]");
  SplineGeom arc;  // a quarter circle as a rational quadratic
  arc.degree = 2;
  arc.flags = kSplineRational | kSplinePlanar;
  arc.knots = {0, 0, 0, 1, 1, 1};
  arc.control_points = {{100, 0, 0}, {100, 10, 0}, {90, 10, 0}};
  arc.weights = {1, std::sqrt(0.5), 1};
  add(arc, 2);
  x.Add("SPLINE", "0", 2, "\"degree\":2,\"knots\":" + numbers(arc.knots) + ",\"control_points\":" +
                              points(arc.control_points) + ",\"weights\":" + numbers(arc.weights) +
                              ",\"fit_points\":[]");
  SplineGeom fit;
  fit.fit_points = {{0, 50, 0}, {10, 60, 0}, {25, 52, 0}, {40, 65, 2}};
  fit.start_tangent = {1, 1, 0};
  fit.end_tangent = {1, 0, 0};
  add(fit, 3);
  x.Add("SPLINE", "0", 3, "\"degree\":3,\"control_points\":[],\"fit_points\":" + points(fit.fit_points));
  const Vertex quad[] = {{0, 100, 0, 0}, {10, 100, 1, 0}, {10, 110, 2, 0}, {0, 110, 3, 0}};
  add(Face3dGeom{d.AddVertices(quad), 0}, 4);
  x.Add("3DFACE", "0", 4, "\"corners\":[" + Pt(0, 100, 0) + "," + Pt(10, 100, 1) + "," + Pt(10, 110, 2) + "," +
                              Pt(0, 110, 3) + "]");
  const Vertex triangle[] = {{20, 100, 0, 0}, {30, 100, 0, 0}, {25, 108, 5, 0}, {25, 108, 5, 0}};
  add(Face3dGeom{d.AddVertices(triangle), 0b0101}, 5);
  x.Add("3DFACE", "0", 5, "\"corners\":[" + Pt(20, 100) + "," + Pt(30, 100) + "," + Pt(25, 108, 5) + "," +
                              Pt(25, 108, 5) + "]");
  add(XlineGeom{{5, -5, 0}, {0.6, 0.8, 0}}, 6);
  x.Add("XLINE", "0", 6, "\"start\":" + Pt(5, -5) + ",\"direction\":" + Pt(0.6, 0.8));
  add(RayGeom{{-5, 5, 1}, {0, -1, 0}}, 7);
  x.Add("RAY", "0", 7, "\"start\":" + Pt(-5, 5, 1) + ",\"direction\":" + Pt(0, -1));
  return Save(d, x, dir, "curves_faces");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dwg_samples OUTDIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = DrawingCalls(dir) && FileKinds(dir) && ManyLines(dir) && Empty(dir) && AfterOpen(dir) &&
                  TrueColors(dir) && CurvesAndFaces(dir);
  return ok ? 0 : 1;
}

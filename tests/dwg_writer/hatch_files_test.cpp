// Hatches through our files: every boundary kind, the pattern with its lines, scale and
// angle, and the seed points come back from a DWG and a DXF as they were written, also when a
// file of one format is saved in the other (with a multi-line text's attachment); the
// hatches a pie, a bulged polygon and a patterned rectangle draw come back as drawn; and the
// patterned hatches of real DWG and DXF files survive a conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/files.h"
#include "drawing/model/aci.h"
#include "drawing/model/fill_hatch.h"
#include "drawing/model/fill_patterns.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/text_layout.h"
#include "tests/support/corpus.h"
#include "tests/support/hatch_samples.h"

namespace vx::drawing {
namespace {

enum class Format { kDwg, kDxf };

Document WrittenAndRead(const Document& doc, Format f) {
  Document back;
  FileResult r;
  if (f == Format::kDwg) {
    const std::string bytes = dwg::WriteDwg(doc);
    r = dwg::ReadDwg(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "h.dwg");
  } else {
    r = dxf::ReadDxf(back, dxf::WriteDxf(doc), "h.dxf");
  }
  EXPECT_TRUE(r.ok) << r.message;
  return back;
}

// DXF holds angles in degrees: they come back within a rounding of the conversion.
constexpr double kAngleTolerance = 1e-13;

void ExpectNear(double want, double got, const std::string& what) { EXPECT_NEAR(want, got, kAngleTolerance) << what; }

void ExpectSameEdge(const HatchEdge& want, const HatchEdge& got, const std::string& at) {
  ASSERT_EQ(want.index(), got.index()) << at;
  if (const auto* a = std::get_if<HatchArcEdge>(&want)) {
    const auto& b = std::get<HatchArcEdge>(got);
    EXPECT_EQ(a->center, b.center) << at;
    EXPECT_EQ(a->radius, b.radius) << at;
    ExpectNear(a->start_angle, b.start_angle, at);
    ExpectNear(a->end_angle, b.end_angle, at);
    EXPECT_EQ(a->ccw, b.ccw) << at;
  } else if (const auto* e = std::get_if<HatchEllipseEdge>(&want)) {
    const auto& b = std::get<HatchEllipseEdge>(got);
    EXPECT_EQ(e->center, b.center) << at;
    EXPECT_EQ(e->major_axis, b.major_axis) << at;
    EXPECT_EQ(e->ratio, b.ratio) << at;
    ExpectNear(e->start_angle, b.start_angle, at);
    ExpectNear(e->end_angle, b.end_angle, at);
    EXPECT_EQ(e->ccw, b.ccw) << at;
  } else {
    EXPECT_EQ(want, got) << at;
  }
}

void ExpectSameHatch(const HatchGeom& want, const HatchGeom& got) {
  ASSERT_EQ(want.loops.size(), got.loops.size());
  for (std::size_t i = 0; i < want.loops.size(); ++i) {
    EXPECT_EQ(want.loops[i].flags, got.loops[i].flags) << i;
    EXPECT_EQ(want.loops[i].vertices, got.loops[i].vertices) << i;
    ASSERT_EQ(want.loops[i].edges.size(), got.loops[i].edges.size()) << i;
    for (std::size_t k = 0; k < want.loops[i].edges.size(); ++k)
      ExpectSameEdge(want.loops[i].edges[k], got.loops[i].edges[k], "loop " + std::to_string(i) + " edge " + std::to_string(k));
  }
  const HatchPattern &a = want.pattern, &b = got.pattern;
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.solid, b.solid);
  EXPECT_EQ(a.type, b.type);
  ExpectNear(a.angle, b.angle, "pattern angle");
  EXPECT_EQ(a.scale, b.scale);
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    ExpectNear(a.lines[i].angle, b.lines[i].angle, "line angle");
    EXPECT_EQ(a.lines[i].base, b.lines[i].base) << i;
    EXPECT_EQ(a.lines[i].offset, b.lines[i].offset) << i;
    EXPECT_EQ(a.lines[i].dashes, b.lines[i].dashes) << i;
  }
  EXPECT_EQ(want.style, got.style);
  EXPECT_EQ(want.elevation, got.elevation);
  EXPECT_EQ(want.seeds, got.seeds);
}

TEST(HatchFiles, EveryBoundaryAndThePatternComeBack) {
  Document doc;
  Entity e{test::EveryEdgeKind()};
  e.color = 5;
  doc.entities.push_back(e);
  for (Format f : {Format::kDwg, Format::kDxf}) {
    SCOPED_TRACE(f == Format::kDwg ? "DWG" : "DXF");
    const Document back = WrittenAndRead(doc, f);
    ASSERT_EQ(back.entities.size(), 1u);
    ExpectSameHatch(As<HatchGeom>(doc.entities[0].geometry), As<HatchGeom>(back.entities[0].geometry));
    // A second round changes nothing.
    const Document again = WrittenAndRead(back, f);
    ExpectSameHatch(As<HatchGeom>(back.entities[0].geometry), As<HatchGeom>(again.entities[0].geometry));
  }
}

// Adds an entity of colour 2 with a fill of the pattern in colour 3.
void AddFilled(Document& doc, Geometry g, std::int32_t pattern) {
  Entity e{std::move(g)};
  e.color = 2;
  e.fill_color = 3;
  e.fill_pattern = pattern;
  doc.entities.push_back(e);
}

TEST(HatchFiles, DrawnFillsComeBackAsTheHatchesTheyDraw) {
  Document doc;
  auto filled = [&](Geometry g, std::int32_t pattern) { AddFilled(doc, std::move(g), pattern); };
  filled(ArcGeom{{50, 50, 0}, 20, -6.2821853, 0}, kFillSolid);      // a pie of nearly a full turn
  const Vertex bulged[] = {{0, 0, 0, 0}, {40, 0, 0, 0.4}, {40, 30, 0, 0}, {0, 30, 0, -0.2}, {0, 0, 0, 0}};
  filled(PolylineGeom{doc.AddVertices(bulged)}, kFillSolid);         // a polygon with arcs
  filled(RectangleGeom{{100, 0, 0}, 30, -20, 0.2}, 7);                // ANSI37, turned
  for (Format f : {Format::kDwg, Format::kDxf}) {
    SCOPED_TRACE(f == Format::kDwg ? "DWG" : "DXF");
    const Document back = WrittenAndRead(doc, f);
    // Each drawn entity: its outline, and the hatch of its fill (which comes first in a DWG
    // but after the outline in a DXF; both hold the same hatch).
    ASSERT_EQ(back.entities.size(), 6u);
    std::vector<const HatchGeom*> hatches;
    for (const Entity& b : back.entities)
      if (const HatchGeom* h = AsIf<HatchGeom>(&b.geometry)) hatches.push_back(h);
    ASSERT_EQ(hatches.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) ExpectSameHatch(*FillHatchOf(doc, doc.entities[i]), *hatches[i]);
    // The pie's arc keeps its sweep; the polygon its bulges.
    const ArcGeom* arc = nullptr;
    const PolylineGeom* pline = nullptr;
    for (const Entity& b : back.entities) {
      if (!arc) arc = AsIf<ArcGeom>(&b.geometry);
      if (!pline) pline = AsIf<PolylineGeom>(&b.geometry);
    }
    ASSERT_TRUE(arc && pline);
    EXPECT_NEAR(SweepOfAngles(arc->start_angle, arc->end_angle), 6.2821853, 1e-12);
    const auto v = back.VerticesOf(pline->vertices);
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[1].bulge, 0.4);
    EXPECT_EQ(v[3].bulge, -0.2);
  }
}

const char* NameOf(Format f) { return f == Format::kDwg ? "DWG" : "DXF"; }

// The hatches of a document's model space, in order.
std::vector<const HatchGeom*> HatchesOf(const Document& doc) {
  std::vector<const HatchGeom*> out;
  for (const Entity& e : doc.entities)
    if (const HatchGeom* h = AsIf<HatchGeom>(&e.geometry)) out.push_back(h);
  return out;
}

// A drawing saved in one format, read, saved in the other (or the same) and read again:
// DWG to DWG, DWG to DXF, DXF to DWG. The hatch of every boundary kind, the hatch of a
// patterned pie and a middle-centre MTEXT come back from the second file as they were drawn.
TEST(HatchFiles, RoundTripsAcrossTheFormatsKeepHatchesAndMultilineTexts) {
  Document doc;
  doc.entities.push_back(Entity{test::EveryEdgeKind()});
  AddFilled(doc, ArcGeom{{50, 50, 0}, 20, 0.5, 2.5}, 3);  // a pie filled with ANSI31
  constexpr int kMiddleCentre = 5;
  TextGeom mtext{doc.AddText("Two\\Plines"), doc.AddTextLayout(MultilineLayoutOf(kMiddleCentre, 30, 2, 1.5, 1)),
                 {10, 20, 0}, 2.5, 0.25};
  doc.entities.push_back(Entity{mtext});
  const HatchGeom pie = *FillHatchOf(doc, doc.entities[1]);
  const std::pair<Format, Format> chains[] = {
      {Format::kDwg, Format::kDwg}, {Format::kDwg, Format::kDxf}, {Format::kDxf, Format::kDwg}};
  for (const auto& [first, second] : chains) {
    SCOPED_TRACE(std::string(NameOf(first)) + " to " + NameOf(second));
    const Document back = WrittenAndRead(WrittenAndRead(doc, first), second);
    const std::vector<const HatchGeom*> hatches = HatchesOf(back);
    ASSERT_EQ(hatches.size(), 2u);
    ExpectSameHatch(As<HatchGeom>(doc.entities[0].geometry), *hatches[0]);
    ExpectSameHatch(pie, *hatches[1]);
    const TextGeom* text = nullptr;
    for (const Entity& e : back.entities)
      if (!text) text = AsIf<TextGeom>(&e.geometry);
    ASSERT_TRUE(text);
    EXPECT_EQ(back.TextOf(text->text), doc.TextOf(mtext.text));
    EXPECT_EQ(back.LayoutOf(*text), doc.LayoutOf(mtext));
    EXPECT_EQ(text->point, mtext.point);
    EXPECT_EQ(text->height, mtext.height);
    EXPECT_NEAR(text->rotation, mtext.rotation, kAngleTolerance);
  }
}

// What CAD programs never write is written as what is drawn: an arc, a pie or a circle of
// radius 0 as a POINT at its centre; a fill without area without its hatch (the outline stays).
TEST(DegenerateEntities, AreWrittenAsStrictReadersAcceptThem) {
  Document doc;
  auto add = [&](Geometry g, std::int32_t pattern) { AddFilled(doc, std::move(g), pattern); };
  add(ArcGeom{{1, 2, 0}, 0, 0, 1}, kNotFilled);            // a zero arc
  add(ArcGeom{{3, 4, 0}, 0, 0, 1}, kFillSolid);            // a zero pie
  add(CircleGeom{{5, 6, 0}, 0}, kNotFilled);               // a zero circle (from a file)
  add(RectangleGeom{{0, 0, 0}, 10, 0, 0}, kFillSolid);     // a flat filled rectangle
  const Vertex along[] = {{0, 0, 0, 0}, {5, 5, 0, 0}, {10, 10, 0, 0}};
  add(PolylineGeom{doc.AddVertices(along)}, 3);            // a filled polygon along a line
  HatchGeom flat;
  flat.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, {}});
  add(flat, kNotFilled);                                    // a hatch of a file without area
  for (Format f : {Format::kDwg, Format::kDxf}) {
    SCOPED_TRACE(f == Format::kDwg ? "DWG" : "DXF");
    const Document back = WrittenAndRead(doc, f);
    ASSERT_EQ(back.entities.size(), 5u);
    const Point points[] = {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(Holds<PointGeom>(back.entities[i].geometry)) << i;
      EXPECT_EQ(As<PointGeom>(back.entities[i].geometry).location, points[i]);
      EXPECT_EQ(back.entities[i].color, 2);
    }
    EXPECT_TRUE(Holds<PolylineGeom>(back.entities[3].geometry));  // the outlines, no hatches
    EXPECT_TRUE(Holds<PolylineGeom>(back.entities[4].geometry));
  }
}

// The hatch of a corpus file with the given pattern name.
const HatchGeom* PatternNamed(const Document& doc, const std::string& name) {
  for (const Entity& e : doc.entities)
    if (const HatchGeom* h = AsIf<HatchGeom>(&e.geometry); h && h->pattern.name == name) return h;
  for (const Block& b : doc.blocks)
    for (const Entity& e : b.entities)
      if (const HatchGeom* h = AsIf<HatchGeom>(&e.geometry); h && h->pattern.name == name) return h;
  return nullptr;
}

TEST(HatchFiles, PatternedHatchesOfRealFilesSurviveAConversion) {
  struct Case {
    const char* file;
    const char* pattern;
    std::size_t lines;
    double scale;
  } cases[] = {
      {"AC1015/acadsharp__sample_2000.dwg", "AR-PARQ1", 14, 1},
      {"AC1015/libredwg__example_2000.dwg", "ANGLE", 2, 2},
      {"dxf/libredwg__example_2000.dxf", "ANGLE", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Document doc;
    const FileResult opened = OpenFile(doc, testing::CorpusFile(c.file).string());
    ASSERT_TRUE(opened.ok) << opened.message;
    const HatchGeom* h = PatternNamed(doc, c.pattern);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->pattern.lines.size(), c.lines);
    EXPECT_EQ(h->pattern.scale, c.scale);
    EXPECT_FALSE(h->seeds.empty());
    for (Format f : {Format::kDwg, Format::kDxf}) {
      SCOPED_TRACE(NameOf(f));
      const Document back = WrittenAndRead(doc, f);
      const HatchGeom* b = PatternNamed(back, c.pattern);
      ASSERT_TRUE(b);
      ExpectSameHatch(*h, *b);
    }
  }
}

// The gradients ezdxf wrote into a DXF (tests/render/fixtures/make_gradients.py) come into the
// document with their kind, angle, shift, tint and colours, and back from a DWG of 2004 or
// later (R2000 has no gradients: its hatch is the solid fill).
TEST(HatchFiles, GradientsComeFromDxfAndDwgFiles) {
  struct Case {
    std::size_t at;
    const char* name;
    double angle, shift, tint;
    bool single;
    std::int32_t first, second;  // RGB, red in the low byte
  };
  constexpr std::int32_t kBlue = 0xFF0000, kYellow = 0x00FFFF, kRed = 0x0000FF, kGreen = 0x008000;
  const Case cases[] = {
      {0, "LINEAR", 0, 0, 0, false, kBlue, kYellow},
      {5, "HEMISPHERICAL", 0, 0, 0, false, kBlue, kYellow},
      {9, "LINEAR", kPi / 2, 0, 0, false, kBlue, kYellow},
      {10, "LINEAR", 0, 1, 0, false, kBlue, kYellow},
      {11, "LINEAR", 0, 0, 1, true, kRed, kRed},
      {12, "LINEAR", 0, 0, 0, false, kRed, kGreen},
  };
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/gradients.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  ASSERT_EQ(HatchesOf(doc).size(), 13u);
  auto expect = [&](const Document& d) {
    const std::vector<const HatchGeom*> hatches = HatchesOf(d);
    ASSERT_EQ(hatches.size(), 13u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.at);
      const HatchGradient& g = hatches[c.at]->gradient;
      EXPECT_TRUE(g.on);
      EXPECT_EQ(g.name, c.name);
      EXPECT_NEAR(g.angle, c.angle, kAngleTolerance);
      EXPECT_EQ(g.shift, c.shift);
      EXPECT_EQ(g.tint, c.tint);
      EXPECT_EQ(g.single_color, c.single);
      ASSERT_EQ(g.colors.size(), 2u);
      EXPECT_EQ(g.colors[0].value, 0);
      EXPECT_EQ(g.colors[1].value, 1);
      EXPECT_EQ(g.colors[0].true_color, c.first);
      EXPECT_EQ(g.colors[1].true_color, c.second);
      EXPECT_EQ(g.colors[0].index, NearestAci(c.first));
    }
  };
  expect(doc);
  for (dwg::Version v : {dwg::Version::R2004, dwg::Version::R2018}) {
    SCOPED_TRACE(static_cast<int>(v));
    const std::string bytes = dwg::WriteDwg(doc, v);
    Document back;
    const FileResult r =
        dwg::ReadDwg(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "g.dwg");
    ASSERT_TRUE(r.ok) << r.message;
    expect(back);
  }
  const Document r2000 = WrittenAndRead(doc, Format::kDwg);
  for (const HatchGeom* h : HatchesOf(r2000)) {
    EXPECT_FALSE(h->gradient.on);
    EXPECT_TRUE(h->pattern.solid);
  }
}

}  // namespace
}  // namespace vx::drawing

// REGION, 3DSOLID and BODY drawn by the edges of their SAT text: straight edges vertex to
// vertex, circles and arcs by their ellipse-curve between the vertices' parameters (in the
// edge's sense), the body's transform applied; SAB or garbled data draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "drawing/files/files.h"
#include "drawing/model/document.h"
#include "drawing/model/modeler_edges.h"
#include "drawing/render/view.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::Lines;

// A 10 x 10 square region with a hole of radius 2 round (5, 5): four straight edges and one
// full circle whose only vertex is (7, 5). Written in SAT 400 as AutoCAD writes regions.
constexpr const char* kSquareWithHole =
    "400 0 1 0\n"
    "8 Vextrane 8 ACIS 4.0 0\n"
    "1 9.999999999999999547e-07 1e-10\n"
    "body $-1 $-1 $-1 $-1 #\n"                                  // 0
    "vertex $-1 $-1 $5 #\n"                                     // 1
    "vertex $-1 $-1 $6 #\n"                                     // 2
    "vertex $-1 $-1 $7 #\n"                                     // 3
    "vertex $-1 $-1 $8 #\n"                                     // 4
    "point $-1 0 0 0 #\n"                                       // 5
    "point $-1 10 0 0 #\n"                                      // 6
    "point $-1 10 10 0 #\n"                                     // 7
    "point $-1 0 10 0 #\n"                                      // 8
    "straight-curve $-1 0 0 0 1 0 0 I I #\n"                    // 9
    "edge $-1 $1 $2 $-1 $9 forward #\n"                         // 10
    "edge $-1 $2 $3 $-1 $9 forward #\n"                         // 11
    "edge $-1 $3 $4 $-1 $9 forward #\n"                         // 12
    "edge $-1 $4 $1 $-1 $9 forward #\n"                         // 13
    "vertex $-1 $-1 $15 #\n"                                    // 14
    "point $-1 7 5 0 #\n"                                       // 15
    "ellipse-curve $-1 5 5 0 0 0 1 2 0 0 1 I I #\n"             // 16
    "edge $-1 $14 $14 $-1 $16 reversed #\n"                     // 17
    "End-of-ACIS-data\n";

ModelerGeom Sat(std::string text, ModelerKind kind = ModelerKind::kRegion) {
  ModelerGeom g;
  g.kind = kind;
  g.data = std::move(text);
  return g;
}

// A 2 x 3 x 4 box from (0, 0, 0) in SAT 700 form (each record's "-1 $-1" after its attribute
// pointer, an index before it), moved by its body's transform to (100, 0, 0) and turned a
// quarter about z: it covers x 97..100, y 0..2 from above.
std::string BoxSat() {
  std::string t = "700 0 1 0\n@8 Vextrane 8 ACIS 7.0 0\n1 1e-06 1e-10\n";
  int n = 0;
  auto record = [&](const std::string& body) { t += "-" + std::to_string(n++) + " " + body + " #\n"; };
  record("body $-1 -1 $-1 $-1 $-1 $1");
  record("transform $-1 -1 $-1 0 1 0 -1 0 0 0 0 1 100 0 0 1 rotate no_reflect no_shear");
  const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {0, 0, 4}, {2, 0, 4}, {2, 3, 4}, {0, 3, 4}};
  const int first_vertex = n;
  for (int v = 0; v < 8; ++v) record("vertex $-1 -1 $-1 $-1 $" + std::to_string(first_vertex + 8 + v));
  for (const auto& c : corners)
    record("point $-1 -1 $-1 " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]));
  const int curve = n;
  record("straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I");
  const int sides[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& s : sides)
    record("edge $-1 -1 $-1 $" + std::to_string(first_vertex + s[0]) + " 0 $" + std::to_string(first_vertex + s[1]) +
           " 1 $-1 $" + std::to_string(curve) + " forward @7 unknown");
  return t + "End-of-ACIS-data\n";
}

ViewPrimitives ViewOf(Geometry g) {
  Document doc;
  Entity e{std::move(g)};
  e.color = 1;
  e.standard_colors = true;
  doc.entities.push_back(std::move(e));
  ViewOptions o;
  o.width = 400, o.height = 400;
  return MakeView(doc, o);
}

TEST(Bodies, RegionDrawsItsStraightEdgesAndItsCircle) {
  const auto lines = Lines(ViewOf(Sat(kSquareWithHole)));
  ASSERT_EQ(lines.size(), 5u);
  const ViewPoint corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(lines[k].size(), 2u);
    EXPECT_NEAR(lines[k][0].x, corners[k].x, 1e-12);
    EXPECT_NEAR(lines[k][0].y, corners[k].y, 1e-12);
    EXPECT_NEAR(lines[k][1].x, corners[k + 1].x, 1e-12);
    EXPECT_NEAR(lines[k][1].y, corners[k + 1].y, 1e-12);
  }
  // The circle: all round, at radius 2, from its vertex and back to it.
  const auto& circle = lines[4];
  EXPECT_GT(circle.size(), 8u);
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (const ViewPoint& p : circle) {
    EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 2, 1e-9);
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x), min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
  }
  EXPECT_NEAR(min_x, 3, 0.05);
  EXPECT_NEAR(max_x, 7, 0.05);
  EXPECT_NEAR(min_y, 3, 0.05);
  EXPECT_NEAR(max_y, 7, 0.05);
}

// Half a circle from (7, 5) to (3, 5): forward runs along the curve (counter-clockwise about
// its normal +z, over (5, 7)); reversed runs against it (over (5, 3)); a normal of -z turns it.
// Version 106 has a one-line header and writes the sense as 0 or 1.
TEST(Bodies, ArcEdgesRunByTheirSenseAndNormal) {
  struct Case {
    const char* header;
    const char* normal;
    const char* sense;
    double through_y;
  };
  constexpr const char* kHeader400 = "400 0 1 0\n4 Test 0\n1 1e-06 1e-10\n";
  constexpr const char* kHeader106 = "106 0 1 0\n";
  for (const Case& c : {Case{kHeader400, "0 0 1", "forward", 7}, Case{kHeader400, "0 0 1", "reversed", 3},
                        Case{kHeader400, "0 0 -1", "forward", 3}, Case{kHeader106, "0 0 1", "0", 7},
                        Case{kHeader106, "0 0 1", "1", 3}}) {
    SCOPED_TRACE(std::string(c.header).substr(0, 3) + " " + c.normal + " " + c.sense);
    const std::string sat = std::string(c.header) +
                            "vertex $-1 $-1 $2 #\nvertex $-1 $-1 $3 #\npoint $-1 7 5 0 #\npoint $-1 3 5 0 #\n"
                            "ellipse-curve $-1 5 5 0 " + c.normal + " 2 0 0 1 I I #\n"
                            "edge $-1 $0 $1 $-1 $4 " + c.sense + " #\n";
    const BodyEdges read = ReadBodyEdges(Sat(sat));
    ASSERT_EQ(read.status, BodyEdgesStatus::kRead);
    ASSERT_EQ(read.edges.size(), 1u);
    const BodyEdge& e = read.edges[0];
    ASSERT_TRUE(e.conic);
    EXPECT_NEAR(e.sweep, std::numbers::pi, 1e-12);
    const double mid = e.t0 + e.sweep / 2;
    EXPECT_NEAR(e.center.y + e.major.y * std::cos(mid) + e.minor.y * std::sin(mid), c.through_y, 1e-9);
  }
}

TEST(Bodies, SolidTakesItsBodysTransform) {
  const BodyEdges read = ReadBodyEdges(Sat(BoxSat(), ModelerKind::kSolid));
  ASSERT_EQ(read.status, BodyEdgesStatus::kRead);
  ASSERT_EQ(read.edges.size(), 12u);
  // (x, y, z) -> (100 - y, x, z): the edge from (0, 0, 0) to (2, 0, 0) runs (100, 0) to (100, 2).
  EXPECT_NEAR(read.edges[0].from.x, 100, 1e-12);
  EXPECT_NEAR(read.edges[0].to.x, 100, 1e-12);
  EXPECT_NEAR(read.edges[0].to.y, 2, 1e-12);
  EXPECT_NEAR(read.edges[10].to.z, 4, 1e-12);
  const ViewPrimitives v = ViewOf(Sat(BoxSat(), ModelerKind::kSolid));
  for (const auto& line : Lines(v))
    for (const ViewPoint& p : line) {
      EXPECT_TRUE(p.x >= 97 - 1e-9 && p.x <= 100 + 1e-9) << p.x;
      EXPECT_TRUE(p.y >= -1e-9 && p.y <= 2 + 1e-9) << p.y;
    }
}

TEST(Bodies, WhatCannotBeReadDrawsNothingAndSaysWhy) {
  ModelerGeom sab = Sat("ACIS BinaryFile...");
  ModelerGeom sab_flag = Sat(kSquareWithHole);
  sab_flag.format = kModelerFormatSab;
  const struct {
    ModelerGeom g;
    BodyEdgesStatus status;
    const char* why;
  } cases[] = {
      {Sat(""), BodyEdgesStatus::kNoData, "no modeller data"},
      {sab, BodyEdgesStatus::kSab, "SAB data"},
      {sab_flag, BodyEdgesStatus::kSab, "SAB data"},
      {Sat("400 0 1 0\nx\n1 1 1\nbody $-1 $-1 $-1 $-1 #\nedge $-1 $7 $9 $-1 $-1 forward #\n"),
       BodyEdgesStatus::kUnreadable, "no readable edges"},
  };
  for (const auto& c : cases) {
    const BodyEdges read = ReadBodyEdges(c.g);
    EXPECT_EQ(read.status, c.status);
    EXPECT_TRUE(read.edges.empty());
    EXPECT_EQ(BodyNotDrawnReason(c.status), c.why);
    EXPECT_TRUE(Lines(ViewOf(c.g)).empty());
  }
}

// Every cut of the box's text (and of a SAB body) and many garbled copies read without fault: at most the edges
// the text holds, all of them finite where their numbers were.
TEST(Bodies, TruncatedAndGarbledTextReadsSafely) {
  const std::string box = BoxSat();
  for (std::size_t n = 0; n <= box.size(); ++n) {
    const BodyEdges read = ReadBodyEdges(Sat(box.substr(0, n)));
    EXPECT_LE(read.edges.size(), 12u);
  }
  std::mt19937 random(25);
  const std::string alphabet = "$#@-0123456789 \n.eI";
  for (int round = 0; round < 2000; ++round) {
    std::string garbled = box;
    for (int k = 0; k < 8; ++k)
      garbled[random() % garbled.size()] = alphabet[random() % alphabet.size()];
    const BodyEdges read = ReadBodyEdges(Sat(garbled));
    EXPECT_LE(read.edges.size(), kMaxBodyEdges);
    for (const BodyEdge& e : read.edges) EXPECT_LE(e.sweep, 2 * std::numbers::pi + 1e-12);
  }
  // The SAB of the corpus region, cut everywhere and garbled.
  Document doc;
  ASSERT_TRUE(OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/data/third_party/AC1018/libredwg__example_2004.dwg").ok);
  std::string sab;
  for (const Entity& e : doc.entities)
    if (const ModelerGeom* g = AsIf<ModelerGeom>(&e.geometry); g != nullptr && sab.empty()) sab = g->data;
  ASSERT_TRUE(sab.starts_with("ACIS BinaryFile"));
  for (std::size_t n = 0; n <= sab.size(); ++n) EXPECT_LE(ReadBodyEdges(Sat(sab.substr(0, n))).edges.size(), 4u);
  for (int round = 0; round < 2000; ++round) {
    std::string garbled = sab;
    for (int k = 0; k < 4; ++k) garbled[random() % garbled.size()] = static_cast<char>(random() % 256);
    EXPECT_LE(ReadBodyEdges(Sat(garbled)).edges.size(), kMaxBodyEdges);
  }
  // A huge counted string or pointer runs off the end without reading past it.
  EXPECT_TRUE(ReadBodyEdges(Sat("400\n1\n1\n@99999999999 x edge $99999999999999999999 #")).edges.empty());
}

// The first REGION of LibreDWG's example drawing (handle 176): a rectangle whose corners its
// SAT text names as points, (-6836.33, -45.81) to (-3632.04, 3983.34).
// The same drawing's R13 DWG holds it in SAT 106, its 2004 DWG in SAB.
TEST(Bodies, CorpusRegionDrawsItsRectangle) {
  for (const char* file :
       {"dxf/libredwg__example_2000.dxf", "AC1012/libredwg__example_r13.dwg", "AC1018/libredwg__example_2004.dwg"}) {
  SCOPED_TRACE(file);
  Document doc;
  ASSERT_TRUE(OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/data/third_party/" + file).ok);
  const ModelerGeom* region = nullptr;
  for (const Entity& e : doc.entities)
    if (const ModelerGeom* g = AsIf<ModelerGeom>(&e.geometry); g != nullptr && region == nullptr) region = g;
  ASSERT_NE(region, nullptr);
  const BodyEdges read = ReadBodyEdges(*region);
  ASSERT_EQ(read.edges.size(), 4u);
  for (const BodyEdge& e : read.edges) {
    for (const Point& p : {e.from, e.to}) {
      EXPECT_TRUE(std::fabs(p.x + 6836.331483613787) < 1e-6 || std::fabs(p.x + 3632.041854448755) < 1e-6) << p.x;
      EXPECT_TRUE(std::fabs(p.y - 3983.339979056662) < 1e-6 || std::fabs(p.y + 45.80779034293664) < 1e-6) << p.y;
    }
    EXPECT_FALSE(e.conic);
  }
  }
}

}  // namespace
}  // namespace vx::drawing

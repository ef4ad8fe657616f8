#include "tests/job/job_fixture.h"

#include <cmath>

namespace vx::job {
namespace {

using drawing::ArcGeom;
using drawing::LineGeom;
using drawing::PolylineGeom;
using drawing::RectangleGeom;

// Face 7 has the table entry (0, 0, 0) and no mirror: with the scale 1 of a laid-out panel its
// host coordinates are the face coordinates, and a line from host (x, y) starts at (x, -y).
constexpr int kPlainFace = 7;

struct Probe : EsportaJobProbe {
  Probe() { Layout(800, 300, 18); }
  std::vector<LineGeom> Lines() { return GeometriesOf<LineGeom>(Entities()); }
  std::vector<ArcGeom> Arcs() { return GeometriesOf<ArcGeom>(Entities()); }
};

void ExpectLine(const LineGeom& l, double x1, double y1, double x2, double y2) {
  EXPECT_EQ(l.start.x, x1);
  EXPECT_EQ(l.start.y, -y1);
  EXPECT_EQ(l.end.x, x2);
  EXPECT_EQ(l.end.y, -y2);
}

TEST(DrawOperation, PointTableCarriesAcrossRecordsAndFaces) {
  Probe p;
  p.Draw(kPlainFace, "ZZ,7,1,2,3,4");  // unknown code: draws nothing, fills points 0 and 1
  EXPECT_TRUE(p.Entities().empty());
  EXPECT_EQ(p.Point(0).X, 1);
  EXPECT_EQ(p.Point(1).Y, 4);
  p.Draw(kPlainFace, "LI");  // extended to four fields: point 0 from two empty texts, point 1 kept
  ASSERT_EQ(p.Lines().size(), 1u);
  ExpectLine(p.Lines()[0], 0, 0, 3, 4);
  p.Clear();
  p.Draw(2, "LI,7,5,5");  // one point, on face 2; point 1 still from the first record
  ASSERT_EQ(p.Lines().size(), 1u);
  ExpectLine(p.Lines()[0], 223, 1023, 3, 4);
  p.Draw(kPlainFace, "LI,7,a,b,1,1");  // failing coordinates keep point 0 as it was
  ExpectLine(p.Lines()[1], 223, 1023, 1, 1);
}

TEST(DrawOperation, ColourPenAndCode) {
  struct Case {
    const char* record;
    std::int32_t color_index, line_style;  // color_index 0: nothing drawn
  };
  for (Case c : {Case{"LI,15;2;1,0,0,1,1", 16, 2}, {"LI,7,0,0,1,1", 9, 0}, {"LI,7.5,0,0,1,1", 8, 0},
                 {"LI,6.5,0,0,1,1", 10, 0}, {"li,7,0,0,1,1", 9, 0}, {" LI,7,0,0,1,1", 0, 0},
                 {"LI,-1,0,0,1,1", 0, 0}, {"LI,1e20;1e20,0,0,1,1", 16, 0}, {"LI,0;3,0,0,1,1", 16, 3},
                 {"LI8,7,0,0,1,1", 0, 0}, {"LI-1,7,0,0,1,1", 0, 0}, {"LI0,7,0,0,1,1", 9, 0},
                 {"LI(1+6)/7,7,0,0,1,1", 9, 0}}) {
    Probe p;
    p.Draw(kPlainFace, c.record);
    SCOPED_TRACE(c.record);
    if (c.color_index == 0) {
      EXPECT_TRUE(p.Entities().empty());
      continue;
    }
    ASSERT_EQ(p.Entities().size(), 1u);
    EXPECT_EQ(p.Entities()[0].color, c.color_index);
    EXPECT_EQ(p.Entities()[0].line_style, c.line_style);
  }
}

TEST(DrawOperation, FacesZeroToSevenAreDrawn) {
  for (int face : {-1, 0, 7, 8}) {
    Probe p;
    p.Draw(face, "LI,7,0,0,1,1");
    EXPECT_EQ(p.Entities().size(), face == 0 || face == 7 ? 1u : 0u) << face;
  }
}

TEST(DrawOperation, BoxesAndBores) {
  Probe p;
  p.Draw(kPlainFace, "BX,7,0,0,100,50");
  auto rects = GeometriesOf<RectangleGeom>(p.Entities());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].corner, (Point{0, 0, 0}));
  EXPECT_EQ(rects[0].width, 100);
  EXPECT_EQ(rects[0].height, -50);
  p.Draw(kPlainFace, "BX,7,200,300");  // one point: P1 of the record before
  rects = GeometriesOf<RectangleGeom>(p.Entities());
  EXPECT_EQ(rects[1].width, -100);
  EXPECT_EQ(rects[1].height, 250);

  struct Bore {
    const char* record;
    double cx, cy, r;
  };
  for (Bore b : {Bore{"FO,7,10,20,30,40", 20, 30, 10}, {"FO,7,10,20,30,20", 20, 10, 10},
                 {"FO,7,30,20,10,40", 40, 30, 10}, {"FO,7,10,20,10,40", 10, 20, 0}}) {
    p.Clear();
    p.Draw(kPlainFace, b.record);
    SCOPED_TRACE(b.record);
    auto arcs = p.Arcs();
    ASSERT_EQ(arcs.size(), 2u);  // the disc, then its outline
    for (const ArcGeom& a : arcs) {
      EXPECT_EQ(a.center, (Point{b.cx, -b.cy, 0}));
      EXPECT_EQ(a.radius, b.r);
      EXPECT_EQ(a.start_angle, -6.2821853);  // a thousandth short of twice 3.14159265
      EXPECT_EQ(a.end_angle, 0);
    }
    EXPECT_EQ(p.Entities()[0].color, 9);
    EXPECT_EQ(p.Entities()[0].fill_pattern, 1);
    EXPECT_EQ(p.Entities()[1].color, 16);  // the outline is always in the colour of code 0
  }
}

TEST(DrawOperation, BoxesWithDiagonals) {
  Probe p;
  p.Draw(kPlainFace, "BV,7,0,0,100,50");
  auto lines = p.Lines();
  ASSERT_EQ(lines.size(), 6u);
  ExpectLine(lines[0], 0, 0, 0, 50);
  ExpectLine(lines[1], 0, 50, 100, 50);
  ExpectLine(lines[2], 100, 50, 100, 0);
  ExpectLine(lines[3], 100, 0, 0, 0);
  ExpectLine(lines[4], 0, 0, 100, 50);
  ExpectLine(lines[5], 0, 50, 100, 0);
  p.Clear();
  p.Draw(kPlainFace, "B2,7;1;2,0,0,100,50");
  ASSERT_EQ(p.Lines().size(), 5u);
  for (const drawing::Entity& e : p.Entities()) EXPECT_EQ(e.line_style, 1);
}

TEST(DrawOperation, LinesCrossesAndPolylines) {
  Probe p;
  p.Draw(kPlainFace, "LX,7,0,0,0,0");  // field 5 is 0: marker size 5
  ASSERT_EQ(p.Lines().size(), 2u);
  ExpectLine(p.Lines()[0], -5, -5, 5, 5);
  ExpectLine(p.Lines()[1], 5, -5, -5, 5);
  p.Clear();
  p.Draw(kPlainFace, "LX,7,50,50,50,50");  // field 5 is also the marker size: 50
  ExpectLine(p.Lines()[0], 0, 0, 100, 100);
  p.Clear();
  p.Draw(kPlainFace, "L+,7,10,20,3");  // five fields: size 3, P1 from the record before (50, 50)
  ASSERT_EQ(p.Lines().size(), 2u);
  ExpectLine(p.Lines()[0], 7, 20, 53, 50);
  ExpectLine(p.Lines()[1], 10, 17, 50, 53);

  struct Poly {
    const char* record;
    std::size_t lines;
  };
  for (Poly c : {Poly{"PL,7,0,0,10,0,10,10", 2}, {"PC,7,0,0,10,0,10,10", 3}, {"PL,7,5,5", 0},
                 {"PC,7,5,5", 1}}) {
    p.Clear();
    p.Draw(kPlainFace, c.record);
    EXPECT_EQ(p.Lines().size(), c.lines) << c.record;
  }
  p.Clear();
  p.Draw(kPlainFace, "PC,7,0,0,10,0,10,10");
  EXPECT_EQ(p.Point(3).X, p.Point(0).X);
  EXPECT_EQ(p.Point(3).Y, p.Point(0).Y);
  ExpectLine(p.Lines()[2], 10, 10, 0, 0);

  p.Clear();
  p.Draw(kPlainFace, "PO,7,0,0,10,0,10,10");
  auto polys = GeometriesOf<PolylineGeom>(p.Entities());
  ASSERT_EQ(polys.size(), 1u);
  auto vertices = ThreadDocument().VerticesOf(polys[0].vertices);
  ASSERT_EQ(vertices.size(), 4u);  // the three points and the first again
  EXPECT_EQ(vertices[2].x, 10);
  EXPECT_EQ(vertices[2].y, -10);
}

TEST(DrawOperation, RecordsBeyondThePointTable) {
  Probe p;
  std::string record = "PL,7";
  for (int i = 0; i < 203; ++i) record += "," + std::to_string(i) + ",0";
  p.Draw(kPlainFace, record);
  EXPECT_EQ(p.Lines().size(), 200u);  // the segments between the 201 stored points
  p.Clear();
  std::string polygon = "PO" + record.substr(2);
  p.Draw(kPlainFace, polygon);
  auto polys = GeometriesOf<PolylineGeom>(p.Entities());
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(ThreadDocument().VerticesOf(polys[0].vertices).size(), 202u);
}

TEST(DrawOperation, ArcsAndCircles) {
  Probe p;
  // The square (40, 40)-(60, 60), start level with the centre on its right, end below it.
  p.Draw(kPlainFace, "AR,7,40,40,60,60,60,50,50,60");
  auto arcs = p.Arcs();
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].center, (Point{50, -50, 0}));
  EXPECT_EQ(arcs[0].radius, 10);
  EXPECT_EQ(arcs[0].start_angle, -4.7123889750000005);
  EXPECT_EQ(arcs[0].end_angle, 0);
  p.Clear();
  // Off both axes the angle is the arc cosine of the horizontal difference itself: 0.5 for
  // the start; the end differs by 20, its arc cosine fails and the angle stays 0.
  p.Draw(kPlainFace, "AR,7,40,40,60,60,50.5,58,70,70");
  arcs = p.Arcs();
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].start_angle, 0);
  EXPECT_NEAR(arcs[0].end_angle, -1.0471975512, 1e-10);
  EXPECT_NEAR(arcs[0].radius, std::sqrt(0.25 + 64), 1e-12);
  p.Clear();
  p.Draw(kPlainFace, "CE,7,0,0,100,100");
  arcs = p.Arcs();
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].center, (Point{50, -50, 0}));
  EXPECT_EQ(arcs[0].radius, 50);
  EXPECT_EQ(arcs[0].start_angle, -3.14159265);
  EXPECT_EQ(arcs[0].end_angle, -3.14159265);
  EXPECT_EQ(p.Point(2).X, 0);
  EXPECT_EQ(p.Point(3).Y, 50);
}

TEST(AngleOf, DecimalConstantsAndArcCosine) {
  Probe p;
  EXPECT_EQ(p.AngleOf(0, 1), 4.7123889750000005);
  EXPECT_EQ(p.AngleOf(0, -1), 1.570796325);
  EXPECT_EQ(p.AngleOf(0, 0), 1.570796325);
  EXPECT_EQ(p.AngleOf(-1, 0), 3.14159265);
  EXPECT_EQ(p.AngleOf(1, 0.00005), 0);
  EXPECT_NEAR(p.AngleOf(0.5, 0.5), 1.0471975512, 1e-10);
  EXPECT_EQ(p.AngleOf(0.5, -0.5), p.AngleOf(0.5, 0.5));
  EXPECT_EQ(p.job.acos(0), 2 * std::atan(1.0));
  EXPECT_THROW(p.job.acos(1), CadError);
  EXPECT_THROW(p.job.acos(-1), CadError);
  EXPECT_THROW(p.job.acos(2), CadError);
  EXPECT_THROW(p.AngleOf(2, 1), CadError);
}

TEST(DrawOperation, TextsAndContours) {
  Probe p;
  p.Draw(kPlainFace, "TX,Hole 8 mm,100,50");
  auto texts = TextsOf(ThreadDocument());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Hole 8 mm");
  EXPECT_EQ(texts[0].height, 24);
  EXPECT_EQ(texts[0].x, 112);  // DrawString2 puts the point half a text height along the text
  p.Clear();
  p.Contour(kPlainFace, "15,0;0;600;0");
  auto polys = GeometriesOf<PolylineGeom>(p.Entities());
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(ThreadDocument().VerticesOf(polys[0].vertices).size(), 3u);
  EXPECT_EQ(p.Entities()[0].color, 16);
}

TEST(DimensionEntries, QxAndQy) {
  Probe p;
  p.Draw(1, "QX,150,30");
  p.Draw(1, "QX,0,30");  // adds nothing
  p.Draw(1, "QX,12.5,30");
  p.Draw(5, "QX3,150,30");
  p.Draw(1, "QX,-2,0");
  p.Draw(1, "QX,12.345,0");  // the hundredfold goes through its number text: 1234.5 rounds up
  ASSERT_EQ(p.QxCount(), 5);
  EXPECT_EQ(p.QxList().size(), 52u);
  EXPECT_EQ(p.QxList()[1], "00015000; 1; 30");
  EXPECT_EQ(p.QxList()[2], "00001250; 1; 30");
  EXPECT_EQ(p.QxList()[3], "00015000; 3; 30");
  EXPECT_EQ(p.QxList()[4], "-00000200; 1; 0");
  EXPECT_EQ(p.QxList()[5], "00001235; 1; 0");
  EXPECT_TRUE(p.Entities().empty());

  p.Draw(2, "QY,30,150");
  p.Draw(3, "QY,30,150");  // only faces 1 and 2
  p.Draw(1, "QY,30,0");
  ASSERT_EQ(p.QyCount(), 2);
  EXPECT_EQ(p.QyList()[1], " 2;0015000; 30");
  EXPECT_EQ(p.QyList()[2], " 1;0000000; 30");
  for (int i = 0; i < 50; ++i) p.Draw(1, "QY,1,1");
  EXPECT_EQ(p.QyList().size(), 103u);  // the 52nd entry grows the list to 0..102
}

// A key with more digits than its pattern is written in full, however many.
TEST(DimensionEntries, KeysOfEighteenDigitsAndMoreAreWrittenInFull) {
  const struct {
    const char* record;
    int face;
    std::string entry;
  } cases[] = {
      {"QX,1e15,2", 1, "100000000000000000; 1; 2"},
      {"QX,1e16,2", 1, "1000000000000000000; 1; 2"},
      {"QX,1e17,2", 1, "10000000000000000000; 1; 2"},
      {"QX,-1e17,0", 1, "-10000000000000000000; 1; 0"},
      {"QX,123456789012345678,0", 1, "12345678901234600000; 1; 0"},  // through its 15-digit text
      {"QX,1e300,0", 1, "1" + std::string(302, '0') + "; 1; 0"},
      {"QX,1.5e-300,0", 1, "00000000; 1; 0"},
      {"QY,3,1e17", 2, " 2;10000000000000000000; 3"},
      {"QY,3,-1e25", 1, " 1;-1000000000000000000000000000; 3"},
  };
  for (const auto& c : cases) {
    Probe p;
    p.Draw(c.face, c.record);
    const bool x = std::string(c.record).substr(0, 2) == "QX";
    const TextList& list = x ? p.QxList() : p.QyList();
    ASSERT_GT(list.size(), 1u) << c.record;
    EXPECT_EQ(list[1], c.entry) << c.record;
  }
}

}  // namespace
}  // namespace vx::job

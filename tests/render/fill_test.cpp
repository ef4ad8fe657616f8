// Filled areas in the view: solid fills, sectors of filled arcs, hatch lines.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/geometry.h"
#include "drawing/render/view.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::FillArea;
using test::P;

// Builds small documents, turns them into view primitives with MakeView and measures the fills
// that come out. Solid fills are compared by enclosed area. Hatches are compared by total line
// length times line spacing, which comes to the same area when the lines cover it evenly. The
// remaining tests look at outlines of filled arcs, holes in hatches and coordinates too large for
// the line spacing to register.
TEST(Fills, SolidAreasMatchTheirShapes) {
  struct Case {
    const char* what;
    EntityId (*make)(EngineDocument&);
    double area;
    double curve_length;  // flattening loses at most this length times the tolerance
  };
  // A sector's area is r * r * angle / 2 and its curve r * angle long: the quarter pie of radius
  // 10 gives 25 pi and 5 pi. Shapes with straight sides have curve length 0 and so must match
  // almost exactly.
  const Case cases[] = {
      {"rectangle", [](EngineDocument& d) { return d.AddRectangle(P(10, -20), 30, -40); }, 1200, 0},
      {"rotated rectangle",
       [](EngineDocument& d) {
         // Turning the rectangle about its own corner moves the other corners but must leave the
         // area at 1200.
         EntityId e = d.AddRectangle(P(10, -20), 30, -40);
         d.Rotate(e, P(10, -20), -0.5);
         return e;
       },
       1200, 0},
      // An open polygon fills as the closed one.
      {"open polygon",
       [](EngineDocument& d) { return d.AddPolyline(VertexList{P(0, 0), P(100, 0), P(100, -50)}); }, 2500, 0},
      {"quarter pie", [](EngineDocument& d) { return d.AddArc(P(0, 0), 10, -kPi / 2, 0); }, 25 * kPi, 5 * kPi},
      {"three quarter pie", [](EngineDocument& d) { return d.AddArc(P(5, 5), 10, 0, 1.5 * kPi); }, 75 * kPi, 15 * kPi},
      {"disc of a panel job", [](EngineDocument& d) { return d.AddArc(P(0, 0), 10, -6.2821853, 0); }, 100 * kPi, 20 * kPi},
      {"equal angles disc", [](EngineDocument& d) { return d.AddArc(P(0, 0), 10, 1, 1); }, 100 * kPi, 20 * kPi},
  };
  for (const Case& c : cases) {
    EngineDocument d;
    EntityId e = c.make(d);
    d.SetColor(e, 3);
    d.SetFillColor(e, 3);
    d.SetFillPattern(e, 1);
    SCOPED_TRACE(c.what);
    ViewPrimitives v = MakeView(d.Data(), ViewOptions{400, 400});
    ASSERT_EQ(v.fills.size(), 1u);
    EXPECT_TRUE(v.fills[0].solid);
    EXPECT_EQ(v.fills[0].rgb, 0x00FF00);
    // Chords cut inside the arc by no more than the tolerance, so the lost area is at most curve
    // length times tolerance. The 1e-9 covers rounding where there is no curve.
    EXPECT_NEAR(FillArea(v, v.fills[0]), c.area, c.curve_length * v.tolerance + 1e-9);
    // The outline is drawn after its fill.
    ASSERT_EQ(v.order.size(), 2u);
    // Reversed, the fill would paint over the inner half of the outline.
    EXPECT_EQ(v.order[0].kind, ViewKind::kFill);
    EXPECT_EQ(v.order[1].kind, ViewKind::kPolyline);
  }
}

TEST(Fills, PieOutlinesRunAlongBothRadiiAndDiscsHaveNone) {
  EngineDocument d;
  EntityId pie = d.AddArc(P(5, 5), 10, -kPi / 2, 0);
  d.SetFillPattern(pie, 1);
  EntityId disc = d.AddArc(P(50, 5), 10, 2, 2);
  d.SetFillPattern(disc, 1);
  ViewPrimitives v = MakeView(d.Data());
  ASSERT_EQ(v.polylines.size(), 2u);
  auto sector = v.PointsOf(v.polylines[0].points);
  // The sector starts at the centre, goes to the arc's start at (5, -5) and follows the arc.
  // Closing the polyline supplies the second radius.
  EXPECT_EQ(sector.front(), (ViewPoint{5, 5}));
  EXPECT_EQ(sector[1], (ViewPoint{5 + 10 * std::cos(-kPi / 2), 5 + 10 * std::sin(-kPi / 2)}));
  EXPECT_TRUE(v.polylines[0].closed);
  auto circle = v.PointsOf(v.polylines[1].points);
  // A disc repeats its first point at the end. The distance check below would fail on a centre
  // point, so it also proves that no radius is drawn.
  EXPECT_EQ(circle.front(), circle.back());
  for (const ViewPoint& p : circle) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 5), 10, 1e-9);
}

// Hatch lines of a fill: segments inside the area whose total length, times the spacing,
// makes up the area.
double HatchLength(const ViewPrimitives& v, const ViewFill& f) {
  auto s = v.PointsOf(f.hatch);
  double total = 0;
  // Points come in pairs, one pair per segment, hence the step of 2. Writing i + 1 < size keeps an
  // empty hatch from wrapping the unsigned size below zero.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) total += std::hypot(s[i + 1].x - s[i].x, s[i + 1].y - s[i].y);
  return total;
}

TEST(Fills, HatchPatternsDrawTheirLinesClippedToTheArea) {
  struct Case {
    std::int32_t code;
    int families;
    double dx, dy;  // direction of the first family
  };
  const Case cases[] = {
      {2, 1, 0, 1},                          // vertical lines
      {3, 1, 1, 1},                          // rising to the right
      {4, 1, -1, 1},                         // falling to the right
      {5, 1, 1, 0},                          // horizontal
      {6, 2, 1, 0},                          // both
      {7, 2, 1, 1},                          // diagonal cross
  };
  for (const Case& c : cases) {
    EngineDocument d;
    EntityId e = d.AddRectangle(P(0.5, 0.5), 300, 200);
    d.SetFillPattern(e, c.code);
    SCOPED_TRACE(c.code);
    ViewPrimitives v = MakeView(d.Data(), ViewOptions{2000, 2000});
    ASSERT_EQ(v.fills.size(), 1u);
    const ViewFill& f = v.fills[0];
    EXPECT_FALSE(f.solid);
    auto s = v.PointsOf(f.hatch);
    ASSERT_GT(s.size(), 2u);
    for (const ViewPoint& p : s) {
      EXPECT_GE(p.x, 0.5 - 1e-9);
      EXPECT_LE(p.x, 300.5 + 1e-9);
      EXPECT_GE(p.y, 0.5 - 1e-9);
      EXPECT_LE(p.y, 200.5 + 1e-9);
    }
    // The cross product is zero for parallel vectors whichever way the segment runs. Only the
    // first segment is tested, so the first family has to come first in the hatch.
    double cross = (s[1].x - s[0].x) * c.dy - (s[1].y - s[0].y) * c.dx;
    EXPECT_NEAR(cross, 0, 1e-6);
    // Each family covers the area once at the spacing of 3 units.
    EXPECT_NEAR(HatchLength(v, f) * 3 / c.families, 300 * 200, 300 * 200 * 0.02);
  }
}

TEST(Fills, HatchesOfFilesKeepTheirHoles) {
  EngineDocument d;
  Document& doc = d.Data();
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {90, 0, 0}, {90, 90, 0}, {0, 90, 0}}, {}});
  h.loops.push_back(HatchLoop{kLoopPolyline, {{30, 30, 0}, {60, 30, 0}, {60, 60, 0}, {30, 60, 0}}, {}});
  h.pattern.name = "LINE";
  h.pattern.solid = false;
  doc.entities.push_back(Entity{h});
  Entity solid = doc.entities[0];
  As<HatchGeom>(solid.geometry).pattern.solid = true;
  doc.entities.push_back(solid);
  ViewPrimitives v = MakeView(doc, ViewOptions{1000, 1000});
  ASSERT_EQ(v.fills.size(), 2u);
  EXPECT_NEAR(FillArea(v, v.fills[1]), 8100 - 900, 1e-9);
  auto s = v.PointsOf(v.fills[0].hatch);
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    // No line crosses the hole.
    double mid_x = (s[i].x + s[i + 1].x) / 2, y = s[i].y;
    EXPECT_FALSE(mid_x > 30 && mid_x < 60 && y > 30 && y < 60);
  }
  EXPECT_NEAR(HatchLength(v, v.fills[0]) * 3, 8100 - 900, 8100 * 0.05);
}

TEST(Fills, PatternLinesOfFilesDrawWhereThePatternPutsThemWithTheirDashes) {
  // A square 0..100 hatched by horizontal lines through y = 5 + 10 k, dashed 6 on, 4 off from
  // x = 2 + 3 k on (the offset moves each line's dashes 3 along), and one shown inside an insert.
  EngineDocument d;
  Document& doc = d.Data();
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, {}});
  h.pattern.name = "DASHED_LINES";
  h.pattern.solid = false;
  h.pattern.lines.push_back(HatchPatternLine{0, {2, 5}, {3, 10}, {6, -4}});
  doc.entities.push_back(Entity{h});
  ViewPrimitives v = MakeView(doc, ViewOptions{1000, 1000});
  ASSERT_EQ(v.fills.size(), 1u);
  auto s = v.PointsOf(v.fills[0].hatch);
  ASSERT_EQ(s.size() % 2, 0u);
  std::size_t dashes = 0;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    const double y = s[i].y, k = std::round((y - 5) / 10);
    EXPECT_NEAR(y, 5 + 10 * k, 1e-9);
    EXPECT_NEAR(s[i + 1].y, y, 1e-9);
    EXPECT_GE(s[i].x, -1e-9);
    EXPECT_LE(s[i + 1].x, 100 + 1e-9);
    // Every dash starts where the pattern starts one (or at the boundary) and is at most 6 long.
    const double phase = std::fmod(std::fmod(s[i].x - (2 + 3 * k), 10) + 10, 10);
    EXPECT_TRUE(phase < 1e-6 || phase > 10 - 1e-6 || s[i].x < 1e-9) << s[i].x << " on line " << k;
    EXPECT_LE(s[i + 1].x - s[i].x, 6 + 1e-9);
    ++dashes;
  }
  EXPECT_GE(dashes, 100u);  // 10 lines of about 10 dashes
  EXPECT_NEAR(HatchLength(v, v.fills[0]), 10 * 100 * 0.6, 10 * 6);

  // Through an insert turned a quarter and scaled by 2, the lines turn and spread with it.
  Document placed;
  placed.blocks.push_back(Block{"H", {}, {Entity{h}}});
  InsertGeom insert;
  insert.block = 0;
  insert.rotation = kPi / 2;
  insert.scale = {2, 2, 1};
  placed.entities.push_back(Entity{insert});
  ViewPrimitives w = MakeView(placed, ViewOptions{1000, 1000});
  ASSERT_EQ(w.fills.size(), 1u);
  auto t = w.PointsOf(w.fills[0].hatch);
  ASSERT_FALSE(t.empty());
  for (std::size_t i = 0; i < t.size(); i += 2) {
    EXPECT_NEAR(t[i].x, t[i + 1].x, 1e-9);  // vertical now, at x = -(5 + 10 k) * 2
    const double k = std::round((-t[i].x / 2 - 5) / 10);
    EXPECT_NEAR(t[i].x, -2 * (5 + 10 * k), 1e-9);
  }
}

TEST(Fills, HatchesFarFromTheOriginEnd) {
  // So far out that adding one line spacing no longer changes a coordinate.
  EngineDocument d;
  // Doubles near 1e20 lie 16384 apart, so adding 3, or even the side of 10, gives the same number
  // back. A loop stepping from line to line would never arrive; getting past MakeView is the main
  // check here.
  EntityId e = d.AddRectangle(P(1e20, 1e20), 10, 10);
  d.SetFillPattern(e, 5);
  ViewPrimitives v = MakeView(d.Data());
  ASSERT_EQ(v.fills.size(), 1u);
  EXPECT_FALSE(v.fills[0].solid);
}

}  // namespace
}  // namespace vx::drawing

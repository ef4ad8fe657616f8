// The document's hatches: the patterns of the fill codes, the hatch a filled entity draws
// (none for a fill without area), and hatches carried by plane maps (mirrors, turns and
// stretches keep every boundary point where the map puts it).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/model/fill_hatch.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/hatch_patterns.h"
#include "tests/support/hatch_samples.h"

namespace vx::drawing {
namespace {

Entity Filled(Geometry g, std::int32_t pattern = kFillSolid) {
  Entity e{std::move(g)};
  e.fill_pattern = pattern;
  e.fill_color = 3;
  return e;
}

// Points of every boundary, flattened within the tolerance (every point lies on a curve).
std::vector<HatchPoint> Outline(const HatchGeom& h, double tolerance) {
  std::vector<HatchPoint> out;
  for (const HatchLoop& loop : h.loops) AppendLoopOutline(loop, tolerance, out);
  return out;
}

double Distance(const HatchPoint& p, const std::vector<HatchPoint>& curve) {
  double best = INFINITY;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const HatchPoint& a = curve[i];
    const HatchPoint& b = curve[(i + 1) % curve.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

TEST(HatchPatterns, FillCodesGiveNamedPatternsWithTheirSpacing) {
  for (const FillPatternDef& fill : kFillPatterns) {
    const HatchPattern p = PatternOfFill(fill);
    if (fill.code == kFillSolid) {
      EXPECT_TRUE(p.solid);
      EXPECT_EQ(p.name, "SOLID");
      EXPECT_TRUE(p.lines.empty());
      continue;
    }
    EXPECT_EQ(p.name, fill.name);
    EXPECT_FALSE(p.solid);
    EXPECT_EQ(p.scale, fill.spacing / kPatternUnit);
    ASSERT_FALSE(p.lines.empty()) << fill.name;
    for (const HatchPatternLine& l : p.lines) {
      // The offset is across the lines, one spacing long.
      EXPECT_NEAR(std::hypot(l.offset.x, l.offset.y), fill.spacing, 1e-12);
      EXPECT_NEAR(l.offset.x * std::cos(l.angle) + l.offset.y * std::sin(l.angle), 0, 1e-12);
    }
  }
  HatchPattern unknown;
  unknown.name = "BRICK";
  unknown.solid = false;
  EXPECT_TRUE(WrittenPattern(unknown).lines.empty());  // not ours: written as it is
  HatchPattern net = unknown;
  net.name = "net";
  net.scale = 2;
  EXPECT_EQ(WrittenPattern(net).lines.size(), 2u);  // ours, at its own scale
  EXPECT_NEAR(std::hypot(WrittenPattern(net).lines[0].offset.x, WrittenPattern(net).lines[0].offset.y), 0.25, 1e-15);
}

TEST(FillHatch, ASectorFromTheCentreAlongTheArcAndBack) {
  Document doc;
  const Entity pie = Filled(ArcGeom{{10, 20, 0}, 5, 0, kPi});
  const std::optional<HatchGeom> h = FillHatchOf(doc, pie);
  ASSERT_TRUE(h);
  ASSERT_EQ(h->loops.size(), 1u);
  const std::vector<HatchVertex>& v = h->loops[0].vertices;
  // Centre, then the half turn in two quarter-turn segments, then back to the centre.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], (HatchVertex{10, 20, 0}));
  EXPECT_NEAR(v[1].x, 15, 1e-12);
  EXPECT_NEAR(v[1].bulge, std::tan(kPi / 8), 1e-15);
  EXPECT_NEAR(v[3].x, 5, 1e-12);
  EXPECT_EQ(v[3].bulge, 0);
  ASSERT_EQ(h->seeds.size(), 1u);
  const HatchPoint seed = h->seeds[0];  // inside the half disc, off its boundary
  EXPECT_GT(seed.y, 20);
  EXPECT_LT(std::hypot(seed.x - 10, seed.y - 20), 5);
  EXPECT_TRUE(h->pattern.solid);

  // Equal angles fill the whole disc; a negative radius is the circle of its size.
  const std::optional<HatchGeom> disc = FillHatchOf(doc, Filled(ArcGeom{{0, 0, 0}, -2, 1, 1}, 3));
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->loops[0].vertices.size(), 2u);
  EXPECT_EQ(disc->pattern.name, "ANSI31");
}

TEST(FillHatch, FillsWithoutAreaMakeNoHatch) {
  Document doc;
  const Vertex line[] = {{0, 0, 0, 0}, {5, 5, 0, 0}, {10, 10, 0, 0}};
  const Vertex square[] = {{0, 0, 0, 0}, {5, 0, 0, 0}, {5, 5, 0, 0}, {0, 5, 0, 0}, {0, 0, 0, 0}};
  const Vertex disc[] = {{0, 0, 0, 1}, {4, 0, 0, 1}};
  PolylineGeom along{doc.AddVertices(line)}, box{doc.AddVertices(square)}, round{doc.AddVertices(disc)};
  EXPECT_FALSE(FillHatchOf(doc, Filled(ArcGeom{{1, 1, 0}, 0, 0, 1})));
  EXPECT_FALSE(FillHatchOf(doc, Filled(RectangleGeom{{0, 0, 0}, 10, 0, 0})));
  EXPECT_FALSE(FillHatchOf(doc, Filled(along)));
  EXPECT_FALSE(FillHatchOf(doc, Entity{box}));  // not filled
  const std::optional<HatchGeom> polygon = FillHatchOf(doc, Filled(box));
  ASSERT_TRUE(polygon);
  EXPECT_EQ(polygon->loops[0].vertices.size(), 4u);  // the repeated first vertex left out
  EXPECT_TRUE(FillHatchOf(doc, Filled(round)));     // two vertices, but bulged into a disc
  EXPECT_TRUE(ArcIsPoint(ArcGeom{{1, 1, 0}, 0, 0, 1}));
}

TEST(HatchMaps, EveryBoundaryPointGoesWhereTheMapPutsIt) {
  const HatchGeom h = test::EveryEdgeKind();
  const std::vector<HatchPoint> before = Outline(h, 1e-2);
  const PlaneMap maps[] = {
      {-1, 0, 0, 1, 0, 0},                                             // the mirror of an extrusion -Z
      {std::cos(1.0) * 2, -std::sin(1.0) * 2, std::sin(1.0) * 2, std::cos(1.0) * 2, 7, -3},  // turn and scale
      {3, 0, 0, 0.5, 1, 1},                                            // a stretch: arcs become ellipses
      {1, 0.7, 0, -1, 0, 0},                                           // a shear that mirrors
  };
  for (const PlaneMap& m : maps) {
    const HatchGeom mapped = MappedHatch(h, m);
    const std::vector<HatchPoint> after = Outline(mapped, 1e-6);
    for (const HatchPoint& p : before) EXPECT_LT(Distance(m.Apply(p), after), 1e-4) << m.a << " " << m.b;
    EXPECT_EQ(mapped.seeds[0], m.Apply(h.seeds[0]));
    // A pattern line stays a line of the same family: its base and direction mapped, its
    // dashes stretched along it.
    const HatchPatternLine& l = mapped.pattern.lines[0];
    const HatchPoint d = m.Turn({std::cos(0.3), std::sin(0.3)});
    EXPECT_NEAR(std::atan2(d.y, d.x), l.angle, 1e-12);
    EXPECT_EQ(l.base, m.Apply({1, 2}));
    EXPECT_NEAR(l.dashes[0], 2 * std::hypot(d.x, d.y), 1e-12);
  }
  // A turn keeps arcs round and bulged loops polyline loops; a stretch makes them edges.
  EXPECT_TRUE(MappedHatch(h, maps[1]).loops[0].IsPolyline());
  EXPECT_TRUE(std::holds_alternative<HatchArcEdge>(MappedHatch(h, maps[1]).loops[1].edges[1]));
  EXPECT_FALSE(MappedHatch(h, maps[2]).loops[0].IsPolyline());
  EXPECT_TRUE(std::holds_alternative<HatchEllipseEdge>(MappedHatch(h, maps[2]).loops[1].edges[1]));
}

TEST(HatchMaps, AHatchSeenFromBelowIsMirroredIntoThePlane) {
  HatchGeom h;
  HatchLoop loop{kLoopExternal, {}, {HatchArcEdge{{3, 0}, 1, 0, kPi, true}, HatchLineEdge{{2, 0}, {4, 0}}}};
  h.loops.push_back(loop);
  h.elevation = 5;
  const HatchGeom world = HatchFromPlane(h, 0, 0, -1);
  const auto& arc = std::get<HatchArcEdge>(world.loops[0].edges[0]);
  EXPECT_EQ(arc.center, (HatchPoint{-3, 0}));
  EXPECT_FALSE(arc.ccw);
  EXPECT_EQ(world.elevation, -5);
  // Its top point stays on top.
  std::vector<HatchPoint> out;
  AppendLoopOutline(world.loops[0], 1e-9, out);
  bool top = false;
  for (const HatchPoint& p : out) top = top || (std::fabs(p.x + 3) < 1e-9 && std::fabs(p.y - 1) < 1e-9);
  EXPECT_TRUE(top);
}

TEST(HatchGeometry, AreaAndAPointInside) {
  HatchGeom ring;
  ring.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {}});
  ring.loops.push_back(HatchLoop{kLoopPolyline, {{2, 2, 0}, {8, 2, 0}, {8, 8, 0}, {2, 8, 0}}, {}});
  EXPECT_FALSE(CoversNoArea(ring));
  const HatchPoint inside = InteriorPoint(ring);
  EXPECT_EQ(inside.y, 5);
  EXPECT_TRUE(inside.x > 0 && inside.x < 2) << inside.x;  // in the ring, not in its hole
  HatchGeom flat;
  flat.loops.push_back(HatchLoop{kLoopPolyline, {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}, {}});
  EXPECT_TRUE(CoversNoArea(flat));
  EXPECT_TRUE(CoversNoArea(HatchGeom{}));
}

}  // namespace
}  // namespace vx::drawing

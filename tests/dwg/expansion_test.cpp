// Expansion of composite entities: inserts (point, scale, rotation, extrusion, MINSERT grids,
// nested and recursive blocks, layer "0" and by-block colours) and polylines with bulges.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/error.h"
#include "drawing/model/expansion.h"
#include "drawing/model/kinds.h"

namespace vx::drawing {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-9;

Entity On(Geometry g, LayerId layer = 0) {
  Entity e{std::move(g)};
  e.layer = static_cast<std::uint32_t>(layer);
  return e;
}

std::size_t AddBlock(Document& doc, std::string name, Point base, std::vector<Entity> entities) {
  doc.blocks.push_back(Block{std::move(name), base, std::move(entities)});
  return doc.blocks.size() - 1;
}

Entity Insert(std::size_t block, Point at, Point scale = {1, 1, 1}, double rotation = 0) {
  InsertGeom g;
  g.block = static_cast<std::uint32_t>(block);
  g.insertion = at;
  g.scale = scale;
  g.rotation = rotation;
  return Entity{g};
}

void ExpectPoint(const Point& p, double x, double y) {
  EXPECT_NEAR(p.x, x, kTol);
  EXPECT_NEAR(p.y, y, kTol);
}

// A point of an arc, circle or ellipse at its start.
Point StartOf(const Entity& e) {
  if (const auto* a = std::get_if<ArcGeom>(&e.geometry))
    return Point{a->center.x + a->radius * std::cos(a->start_angle), a->center.y + a->radius * std::sin(a->start_angle), 0};
  const auto& el = As<EllipseGeom>(e.geometry);
  double c = std::cos(el.rotation), s = std::sin(el.rotation);
  double u = el.semi_major * std::cos(el.start_angle), v = el.semi_minor * std::sin(el.start_angle);
  return Point{el.center.x + c * u - s * v, el.center.y + s * u + c * v, 0};
}

TEST(Expansion, InsertMovesScalesTurnsAndPassesItsLayerToLayerZero) {
  Document doc;
  LayerId ins = doc.AddLayer("Ins"), other = doc.AddLayer("Other");
  std::size_t b = AddBlock(doc, "B", Point{1, 1, 0},
                           {On(LineGeom{{1, 1, 0}, {2, 1, 0}}), On(CircleGeom{{1, 1, 0}, 1}, other)});
  Entity insert = Insert(b, Point{10, 0, 0}, Point{2, 2, 2}, kPi / 2);
  insert.layer = static_cast<std::uint32_t>(ins);
  doc.entities.push_back(insert);
  ASSERT_TRUE(ExpandEntity(doc, 0));
  ASSERT_EQ(doc.entities.size(), 3u);
  const auto& line = std::get<LineGeom>(doc.entities[1].geometry);
  ExpectPoint(line.start, 10, 0);
  ExpectPoint(line.end, 10, 2);
  EXPECT_EQ(doc.entities[1].layer, ins);
  const auto& circle = std::get<CircleGeom>(doc.entities[2].geometry);
  ExpectPoint(circle.center, 10, 0);
  EXPECT_NEAR(circle.radius, 2, kTol);
  EXPECT_EQ(doc.entities[2].layer, other);
}

TEST(Expansion, MinsertGridNestedBlocksAndByBlockColour) {
  Document doc;
  Entity dot = On(PointGeom{{0, 0, 0}});
  dot.color = kColorByBlock;
  std::size_t inner = AddBlock(doc, "Inner", Point{}, {dot});
  Entity nested = Insert(inner, Point{1, 0, 0});
  nested.color = kColorByBlock;  // passes the outer insert's colour on
  std::size_t outer = AddBlock(doc, "Outer", Point{}, {nested});
  Entity grid = Insert(outer, Point{0, 0, 0});
  auto& g = As<InsertGeom>(grid.geometry);
  g.columns = 2;
  g.rows = 3;
  g.column_spacing = 5;
  g.row_spacing = 7;
  grid.color = 3;
  doc.entities.push_back(grid);
  ASSERT_TRUE(ExpandEntity(doc, 0));
  ASSERT_EQ(doc.entities.size(), 7u);
  // Row by row, column by column; the nested insert's offset comes along.
  ExpectPoint(std::get<PointGeom>(doc.entities[1].geometry).location, 1, 0);
  ExpectPoint(std::get<PointGeom>(doc.entities[2].geometry).location, 6, 0);
  ExpectPoint(std::get<PointGeom>(doc.entities[6].geometry).location, 6, 14);
  EXPECT_EQ(doc.entities[6].color, 3);
}

TEST(Expansion, RecursiveBlockStopsAtTheDepthLimit) {
  Document doc;
  doc.blocks.push_back(Block{"R", Point{}, {}});
  doc.blocks[0].entities = {On(LineGeom{{0, 0, 0}, {1, 0, 0}}), Insert(0, Point{0, 1, 0})};
  doc.entities.push_back(Insert(0, Point{}));
  std::string warning;
  EXPECT_TRUE(ExpandEntity(doc, 0, &warning));
  EXPECT_EQ(doc.entities.size(), 1u + 16u);
  EXPECT_EQ(warning, "entity 0 (insert of block \"R\") is cut short: its blocks nest deeper than 16 levels");
}

// Hostile inserts: each expansion stops at the first limit it reaches, keeps the parts it
// made, says which limit in its warning, and raises no error.
TEST(Expansion, AnInsertPastALimitIsCutThereWithAWarning) {
  Document doc;
  // A block that inserts itself three times beside a line: 3^16 inserts to the depth limit.
  doc.blocks.push_back(Block{"SELF", Point{}, {}});
  doc.blocks[0].entities = {Insert(0, Point{1, 0, 0}), Insert(0, Point{0, 1, 0}), Insert(0, Point{0, 0, 1}),
                            On(LineGeom{{0, 0, 0}, {1, 0, 0}})};
  Entity grid = Insert(0, Point{});
  As<InsertGeom>(grid.geometry).columns = 65535;
  As<InsertGeom>(grid.geometry).rows = 65535;
  struct Case {
    ExpansionLimits limits;
    Entity insert;
    std::size_t parts;
    const char* why;
  } cases[] = {
      {{16, 1000, 20'000'000, 25'000'000}, Insert(0, Point{}), 1000, "it makes more than 1000 parts"},
      {{16, 5'000'000, 5000, 25'000'000}, Insert(0, Point{}), 0, "it visits more than 5000 cells and block entities"},
      {{16, 5'000'000, 20'000'000, 700}, Insert(0, Point{}), 0, "the drawing holds 700 entities"},
      {{16, 1000, 20'000'000, 25'000'000}, grid, 1000, "it makes more than 1000 parts"},
  };
  for (const Case& c : cases) {
    Document d = doc;
    d.entities.assign(1, c.insert);
    std::string warning;
    EXPECT_TRUE(ExpandEntity(d, 0, &warning, c.limits)) << c.why;
    EXPECT_EQ(warning, std::string("entity 0 (insert of block \"SELF\") is cut short: ") + c.why);
    if (c.parts > 0) {
      EXPECT_EQ(d.entities.size(), 1 + c.parts) << c.why;
    }
    EXPECT_LE(d.entities.size(), c.limits.entities) << c.why;
  }
  // The default limits hold without an error, and in little time, for a block that inserts
  // itself a hundred times (100^16 inserts).
  doc.blocks[0].entities.assign(100, Insert(0, Point{}));
  doc.blocks[0].entities.push_back(On(PointGeom{}));
  doc.entities.assign(1, Insert(0, Point{}));
  std::string warning;
  EXPECT_TRUE(ExpandEntity(doc, 0, &warning));
  EXPECT_NE(warning.find("it visits more than 20000000 cells and block entities"), std::string::npos) << warning;
}

TEST(Expansion, ExtrusionDownMirrorsAndUnevenScaleMakesEllipses) {
  Document doc;
  std::size_t b = AddBlock(doc, "A", Point{}, {On(ArcGeom{{2, 0, 0}, 1, 0, kPi / 2}), On(CircleGeom{{0, 0, 0}, 1})});
  Entity down = Insert(b, Point{0, 0, 0});
  As<InsertGeom>(down.geometry).extrusion = Point{0, 0, -1};
  doc.entities.push_back(down);
  doc.entities.push_back(Insert(b, Point{0, 0, 0}, Point{2, 1, 1}, kPi / 6));
  ASSERT_TRUE(ExpandEntity(doc, 0));
  // Seen from below, x turns round: the arc from 0 to 90 degrees about (2, 0) becomes the arc
  // from 90 to 180 degrees about (-2, 0), still counter-clockwise.
  const auto& arc = std::get<ArcGeom>(doc.entities[2].geometry);
  ExpectPoint(arc.center, -2, 0);
  ExpectPoint(StartOf(doc.entities[2]), -2, 1);
  ASSERT_TRUE(ExpandEntity(doc, 1));
  // Scaled 2 by 1 and turned 30 degrees: the arc's start (3, 0) lands at 6 along the turned
  // x axis, and the circle becomes an ellipse of semi-axes 2 and 1.
  const Entity& scaled_arc = doc.entities[4];
  Point s = StartOf(scaled_arc);
  ExpectPoint(s, 6 * std::cos(kPi / 6), 6 * std::sin(kPi / 6));
  const auto& ellipse = As<EllipseGeom>(doc.entities[5].geometry);
  EXPECT_NEAR(ellipse.semi_major, 2, kTol);
  EXPECT_NEAR(ellipse.semi_minor, 1, kTol);
  EXPECT_NEAR(std::remainder(ellipse.rotation - kPi / 6, kPi), 0, kTol);
}

TEST(Expansion, BulgedPolylineBecomesLinesAndArcs) {
  Document doc;
  Vertex v[] = {{0, 0, 0, 1}, {2, 0, 0, 0}, {2, 2, 0, -1}, {0, 2, 0, 0}};
  PolylineGeom g;
  g.vertices = doc.AddVertices(v);
  Entity pl{g};
  pl.bulged = true;
  doc.entities.push_back(pl);
  EXPECT_EQ(KindText(doc.entities[0]), kKindBulgePolyline);
  ASSERT_TRUE(ExpandEntity(doc, 0));
  ASSERT_EQ(doc.entities.size(), 4u);
  // Bulge 1: a half circle counter-clockwise from (0,0) to (2,0), below the chord.
  const auto& a = std::get<ArcGeom>(doc.entities[1].geometry);
  ExpectPoint(a.center, 1, 0);
  EXPECT_NEAR(a.radius, 1, kTol);
  ExpectPoint(StartOf(doc.entities[1]), 0, 0);
  EXPECT_NEAR(std::sin(a.start_angle + (a.end_angle - a.start_angle + 2 * kPi) / 2), -1, kTol);
  EXPECT_TRUE(std::holds_alternative<LineGeom>(doc.entities[2].geometry));
  // Bulge -1: clockwise from (2,2) to (0,2), stored counter-clockwise from (0,2).
  const auto& b = std::get<ArcGeom>(doc.entities[3].geometry);
  ExpectPoint(b.center, 1, 2);
  ExpectPoint(StartOf(doc.entities[3]), 0, 2);
  EXPECT_THROW(ExpandEntity(doc, 2), CadError);  // a line is no composite
}

// A bulge under a map that does not keep circles round is an elliptical arc: the polyline goes
// in as its segments, the arc as an ellipse through the mapped points of the arc. Also when the
// stretch of an outer insert meets the turn of an inner one (a shear no insert describes).
TEST(Expansion, BulgesUnderUnevenScaleBecomeEllipticalArcs) {
  // A half circle of radius 1 from (0,0) to (2,0) below its chord, then a line up.
  const Vertex half[] = {{0, 0, 0, 1}, {2, 0, 0, 0}, {2, 1, 0, 0}};
  Document doc;
  PolylineGeom g;
  g.vertices = doc.AddVertices(half);
  Entity pl{g};
  pl.bulged = true;
  std::size_t b = AddBlock(doc, "Half", Point{}, {pl});
  std::size_t nested = AddBlock(doc, "Nested", Point{}, {Insert(b, Point{1, 1, 0}, Point{1, 1, 1}, kPi / 4)});
  // The point of the half circle at angle t (from pi to 2 pi), through a map.
  const auto on_half = [](double t) { return Point{1 + std::cos(t), std::sin(t), 0}; };
  const struct {
    Entity insert;
    double semi_major, semi_minor;
    bool mirrored;  // then the arc runs the other way: counter-clockwise from the mapped end
    Point (*map)(Point);
  } cases[] = {
      {Insert(b, Point{}, Point{1, 3, 1}), 3, 1, false, [](Point p) { return Point{p.x, 3 * p.y, 0}; }},
      {Insert(b, Point{5, 0, 0}, Point{2, -3, 1}, kPi / 6), 3, 2, true,
       [](Point p) {
         const double x = 2 * p.x, y = -3 * p.y;
         return Point{5 + x * std::cos(kPi / 6) - y * std::sin(kPi / 6), x * std::sin(kPi / 6) + y * std::cos(kPi / 6), 0};
       }},
      {Insert(nested, Point{}, Point{3, 1, 1}), 0, 0, false,
       [](Point p) {
         const double x = 1 + p.x * std::cos(kPi / 4) - p.y * std::sin(kPi / 4);
         const double y = 1 + p.x * std::sin(kPi / 4) + p.y * std::cos(kPi / 4);
         return Point{3 * x, y, 0};
       }},
  };
  for (const auto& c : cases) {
    Document d = doc;
    d.entities.push_back(c.insert);
    ASSERT_TRUE(ExpandEntity(d, 0));
    ASSERT_EQ(d.entities.size(), 3u);
    const auto& el = As<EllipseGeom>(d.entities[1].geometry);
    if (c.semi_major > 0) {
      EXPECT_NEAR(el.semi_major, c.semi_major, kTol);
      EXPECT_NEAR(el.semi_minor, c.semi_minor, kTol);
    }
    // Its start, its end and its middle lie where the map takes the half circle's.
    Point start = c.map(on_half(kPi)), end = c.map(on_half(2 * kPi));
    if (c.mirrored) std::swap(start, end);
    const Point middle = c.map(on_half(1.5 * kPi));
    const double cr = std::cos(el.rotation), sr = std::sin(el.rotation);
    const auto at = [&](double t) {
      const double u = el.semi_major * std::cos(t), v = el.semi_minor * std::sin(t);
      return Point{el.center.x + cr * u - sr * v, el.center.y + sr * u + cr * v, 0};
    };
    ExpectPoint(at(el.start_angle), start.x, start.y);
    ExpectPoint(at(el.end_angle), end.x, end.y);
    const double sweep = std::fmod(el.end_angle - el.start_angle + 4 * kPi, 2 * kPi);
    ExpectPoint(at(el.start_angle + sweep / 2), middle.x, middle.y);
    const Point top = c.map(Point{2, 1, 0});
    ExpectPoint(As<LineGeom>(d.entities[2].geometry).end, top.x, top.y);
  }
  // An even scale with a mirror keeps the arc an arc.
  doc.entities.push_back(Insert(b, Point{}, Point{-2, 2, 1}));
  ASSERT_TRUE(ExpandEntity(doc, 0));
  EXPECT_TRUE(doc.entities[1].bulged);
}

}  // namespace
}  // namespace vx::drawing

// The view of a document: extents, flattened curves, colours, texts and inserts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing/model/geometry.h"
#include "drawing/render/text_metrics.h"
#include "drawing/render/view.h"
#include "drawing/render/walk.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::Lines;
using test::P;

double Distance(const ViewPoint& a, const Point& c) { return std::hypot(a.x - c.x, a.y - c.y); }

TEST(ViewExtents, AreExactForCurvesAndFollowEveryKind) {
  struct Case {
    const char* what;
    void (*make)(EngineDocument&);
    ViewBox expected;
  };
  const Case cases[] = {
      {"line", [](EngineDocument& d) { d.AddLine(P(-5, 2), P(10, 7)); }, {-5, 2, 10, 7, false}},
      // The quarter arc reaches only from (10, 0) to (0, 10), not the whole circle's box.
      {"quarter arc", [](EngineDocument& d) { d.AddArc(P(0, 0), 10, 0, kPi / 2); }, {0, 0, 10, 10, false}},
      // From -pi/2 to 0 passes no axis crossing.
      {"arc below right", [](EngineDocument& d) { d.AddArc(P(0, 0), 5, -kPi / 2, 0); }, {0, -5, 5, 0, false}},
      // Equal angles draw the full circle.
      {"equal angles", [](EngineDocument& d) { d.AddArc(P(1, 1), 2, kPi, kPi); }, {-1, -1, 3, 3, false}},
      {"negative radius", [](EngineDocument& d) { d.AddArc(P(0, 0), -10, 0, kPi / 2); }, {-10, -10, 0, 0, false}},
      {"ellipse box", [](EngineDocument& d) { d.AddEllipse(P(10, -5), 20, -10); }, {0, -10, 20, 0, false}},
      {"rectangle down", [](EngineDocument& d) { d.AddRectangle(P(10, -20), 30, -40); }, {10, -60, 40, -20, false}},
  };
  for (const Case& c : cases) {
    EngineDocument d;
    c.make(d);
    ViewBox box = DrawingExtents(d.Data());
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(box.empty);
    EXPECT_NEAR(box.min_x, c.expected.min_x, 1e-9);
    EXPECT_NEAR(box.min_y, c.expected.min_y, 1e-9);
    EXPECT_NEAR(box.max_x, c.expected.max_x, 1e-9);
    EXPECT_NEAR(box.max_y, c.expected.max_y, 1e-9);
  }
}

TEST(ViewExtents, OfALargeDrawingReachEveryEntityOnWhicheverThreadItIsWalked) {
  // Enough entities that the extents are found on several threads; the extremes at the first,
  // a middle and the last entity, and a hidden one far out.
  EngineDocument d;
  constexpr int kEntities = 120'000;
  d.AddLine(P(-7, 1), P(0, 0));
  for (int i = 1; i < kEntities - 1; ++i) d.AddLine(P(i % 100, i % 50), P(i % 100 + 1, i % 50 + 1));
  d.AddLine(P(5, 5), P(3, 900));
  d.AddLayer("OFF");
  d.SetEntityLayer(d.AddLine(P(-1000, -1000), P(1000, 1000)), "OFF");
  d.Data().layers[1].off = true;
  std::get<LineGeom>(d.Data().entities[kEntities / 2].geometry).end = {400, -3, 0};
  ViewBox box = DrawingExtents(d.Data());
  EXPECT_EQ(box.min_x, -7);
  EXPECT_EQ(box.min_y, -3);
  EXPECT_EQ(box.max_x, 400);
  EXPECT_EQ(box.max_y, 900);
}

TEST(ViewExtents, RotatedEllipseTouchesItsTrueExtremes) {
  EngineDocument d;
  EntityId e = d.AddEllipse(P(0, 0), 20, 10);  // semi-axes 10 and 5
  d.Rotate(e, P(0, 0), kPi / 4);
  ViewBox box = DrawingExtents(d.Data());
  double half = std::sqrt((100.0 + 25.0) / 2);  // sqrt(a^2 cos^2 + b^2 sin^2) at 45 degrees
  EXPECT_NEAR(box.max_x, half, 1e-9);
  EXPECT_NEAR(box.min_y, -half, 1e-9);
}

TEST(ViewExtents, LeaveOutHiddenLayersAndEmptyDrawings) {
  EngineDocument d;
  EXPECT_TRUE(DrawingExtents(d.Data()).empty);
  d.AddLine(P(0, 0), P(1, 1));
  d.AddLayer("OFF");
  EntityId far = d.AddLine(P(100, 100), P(200, 200));
  d.SetEntityLayer(far, "OFF");
  d.Data().layers[1].off = true;
  ViewBox box = DrawingExtents(d.Data());
  EXPECT_EQ(box.max_x, 1);
  ViewPrimitives v = MakeView(d.Data());
  EXPECT_EQ(v.polylines.size(), 1u);
}

TEST(ViewArcs, FlattenedArcsEndExactlyOnTheirEndPointsAndStayNearTheCurve) {
  struct Case {
    Point center;
    double radius, start, end;
  };
  const Case cases[] = {
      {P(0, 0), 5, -kPi / 2, 0},
      {P(3.3, -7.1), 12.5, 0.3, 2.9},
      {P(0, 0), 10, -6.2821853, 0},  // a disc of a panel job: just short of a full turn
      {P(100, 50), 0.1, 5.5, 1.0},   // through angle 0
      {P(0, 0), -10, 0, kPi / 2},    // drawn half a turn on
  };
  for (const Case& c : cases) {
    EngineDocument d;
    d.AddArc(c.center, c.radius, c.start, c.end);
    d.AddLine(P(-200, -200), P(200, 200));  // the view's scale: 400 units over the picture
    ViewPrimitives v = MakeView(d.Data(), ViewOptions{800, 800});
    auto lines = Lines(v);
    ASSERT_EQ(lines.size(), 2u);
    const auto& arc = lines[0];
    ArcGeom drawn = NormalizedArc(ArcGeom{c.center, c.radius, c.start, c.end});
    ViewPoint first{drawn.center.x + drawn.radius * std::cos(drawn.start_angle),
                    drawn.center.y + drawn.radius * std::sin(drawn.start_angle)};
    ViewPoint last{drawn.center.x + drawn.radius * std::cos(drawn.end_angle),
                   drawn.center.y + drawn.radius * std::sin(drawn.end_angle)};
    EXPECT_EQ(arc.front(), first);
    EXPECT_EQ(arc.back(), last);
    ASSERT_GE(arc.size(), 2u);
    for (std::size_t i = 0; i + 1 < arc.size(); ++i) {
      EXPECT_NEAR(Distance(arc[i], drawn.center), drawn.radius, 1e-9);
      ViewPoint mid{(arc[i].x + arc[i + 1].x) / 2, (arc[i].y + arc[i + 1].y) / 2};
      EXPECT_LE(drawn.radius - Distance(mid, drawn.center), v.tolerance * (1 + 1e-9));
    }
  }
}

TEST(ViewArcs, EqualAnglesDrawTheFullCircle) {
  EngineDocument d;
  d.AddArc(P(0, 0), 10, 3.14159265, 3.14159265);
  ViewPrimitives v = MakeView(d.Data());
  auto arc = Lines(v).at(0);
  EXPECT_EQ(arc.front(), arc.back());
  EXPECT_TRUE(v.polylines[0].closed);
  EXPECT_GT(arc.size(), 16u);
  EXPECT_NEAR(v.extents.Width(), 20, 1e-9);
  EXPECT_NEAR(v.extents.Height(), 20, 1e-9);
}

TEST(ViewArcs, BulgeSegmentsAreArcsThroughTheirVertices) {
  EngineDocument d;
  d.AddLine(P(0, 0), P(0, 0));
  auto& doc = d.Data();
  // A half circle from (0, 0) to (10, 0), bulge 1, counter-clockwise: below the chord.
  PolylineGeom g;
  g.vertices = doc.AddVertices(std::vector<Vertex>{{0, 0, 0, 1}, {10, 0, 0, 0}, {10, 5, 0, 0}});
  doc.entities.assign(1, Entity{g});
  ViewPrimitives v = MakeView(doc);
  auto line = Lines(v).at(0);
  EXPECT_EQ(line.front(), (ViewPoint{0, 0}));
  EXPECT_EQ(line.back(), (ViewPoint{10, 5}));
  EXPECT_NEAR(v.extents.min_y, -5, 1e-9);
  for (std::size_t i = 0; i + 1 < line.size(); ++i) EXPECT_NEAR(Distance(line[i], P(5, 0)), 5, 1e-9);
}

TEST(ViewColors, FollowTheLayerTheBlockAndTheBackground) {
  EngineDocument d;
  Document& doc = d.Data();
  d.AddLayer("RED");
  doc.layers[1].color = 1;
  EntityId by_layer = d.AddLine(P(0, 0), P(1, 0));
  d.SetEntityLayer(by_layer, "RED");
  EntityId own = d.AddLine(P(0, 1), P(1, 1));
  d.SetColor(own, 5);
  EntityId true_color = d.AddLine(P(0, 2), P(1, 2));
  doc.entities[true_color].true_color = 0x123456;
  EntityId white = d.AddLine(P(0, 3), P(1, 3));
  d.SetColor(white, 255);  // palette white
  EntityId black = d.AddLine(P(0, 4), P(1, 4));
  d.SetColor(black, 7);  // palette black

  const std::int32_t red = 0x0000FF, blue = 0xFF0000;
  struct Case {
    std::int32_t background;
    std::int32_t expected[5];
  };
  const Case cases[] = {
      {kRgbWhite, {red, blue, 0x123456, kRgbBlack, kRgbBlack}},
      {kRgbBlack, {red, blue, 0x123456, kRgbWhite, kRgbWhite}},
  };
  for (const Case& c : cases) {
    ViewOptions o;
    o.background = c.background;
    ViewPrimitives v = MakeView(doc, o);
    ASSERT_EQ(v.polylines.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.polylines[i].pen.rgb, c.expected[i]) << "line " << i;
  }
}

// A block "B" holding a line from (0, 0) to (1, 0) on layer 0 by block, and a red line on
// layer "L" by layer; inserted at (10, 5), scaled by 2, turned a quarter.
Document InsertDocument() {
  EngineDocument d;
  Document doc = d.Data();
  doc.AddLayer("L");
  doc.layers[1].color = 1;
  doc.AddLayer("INS");
  doc.layers[2].color = 3;
  Block b;
  b.name = "B";
  b.base = Point{1, 1, 0};
  Entity by_block{LineGeom{Point{1, 1, 0}, Point{2, 1, 0}}};
  by_block.color = kColorByBlock;
  Entity layer0{LineGeom{Point{1, 1, 0}, Point{1, 2, 0}}};  // layer 0, by layer
  Entity on_l{LineGeom{Point{1, 1, 0}, Point{1, 3, 0}}};
  on_l.layer = 1;
  b.entities = {by_block, layer0, on_l};
  doc.blocks.push_back(b);
  InsertGeom ins;
  ins.block = 0;
  ins.insertion = Point{10, 5, 0};
  ins.scale = Point{2, 2, 1};
  ins.rotation = kPi / 2;
  Entity insert{ins};
  insert.color = 6;  // magenta
  insert.layer = 2;
  doc.entities.push_back(insert);
  return doc;
}

TEST(ViewInserts, AreExpandedForThePictureOnly) {
  Document doc = InsertDocument();
  ViewPrimitives v = MakeView(doc);
  EXPECT_EQ(doc.entities.size(), 1u);
  auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 3u);
  // Base (1, 1) lands on the insertion point; x of the block turns to y, twice as long.
  EXPECT_NEAR(lines[0][0].x, 10, 1e-12);
  EXPECT_NEAR(lines[0][0].y, 5, 1e-12);
  EXPECT_NEAR(lines[0][1].x, 10, 1e-12);
  EXPECT_NEAR(lines[0][1].y, 7, 1e-12);
  EXPECT_NEAR(lines[2][1].x, 6, 1e-12);
  EXPECT_EQ(v.polylines[0].pen.rgb, 0xFF00FF);  // by block: the insert's colour
  EXPECT_EQ(v.polylines[1].pen.rgb, 0x00FF00);  // layer 0: the insert's layer colour
  EXPECT_EQ(v.polylines[2].pen.rgb, 0x0000FF);  // its own layer
  EXPECT_NEAR(v.extents.min_x, 6, 1e-12);
  EXPECT_NEAR(v.extents.max_y, 7, 1e-12);
}

TEST(ViewInserts, ABlockThatInsertsItselfEnds) {
  Document doc = InsertDocument();
  InsertGeom self;
  self.block = 0;
  self.insertion = Point{1, 0, 0};
  doc.blocks[0].entities.push_back(Entity{self});
  ViewPrimitives v = MakeView(doc);
  // Three lines at each level of nesting that is drawn.
  EXPECT_EQ(v.polylines.size(), 3u * kMaxBlockDepth);
  EXPECT_FALSE(v.report.cut);
}

// Counts what a view hands over, holding nothing.
class CountingSink final : public ViewSink {
 public:
  void Begin(const ViewFrame&) override { ++begun; }
  void Polyline(std::span<const ViewPoint>, bool, const ViewPen&, const ViewDash&) override { ++polylines; }
  void Fill(std::span<const ViewPoint>, std::span<const ViewRange>, std::span<const ViewPoint>, std::int32_t,
            bool) override {
    ++fills;
  }
  void Text(const ViewText&) override { ++texts; }
  void End() override { ++ended; }
  std::size_t begun = 0, ended = 0, polylines = 0, fills = 0, texts = 0;
};

TEST(ViewInserts, ExpandUnderOneCapForTheWholePictureAndTheRestIsStillDrawn) {
  // A block that inserts itself ten times: 10^16 parts. (The grid of a MINSERT of 32767 x
  // 32767 is tried by the render command's test.)
  Document doc;
  doc.blocks.push_back(Block{"B", Point{}, {}});
  doc.blocks[0].entities.push_back(Entity{LineGeom{{0, 0, 0}, {1, 0, 0}}});
  for (int i = 0; i < 10; ++i) {
    InsertGeom self;
    self.insertion = Point{0, 1, 0};
    doc.blocks[0].entities.push_back(Entity{self});
  }
  doc.entities.push_back(Entity{InsertGeom{}});
  // After the insert that passes the cap: a line of the drawing and a second insert.
  doc.entities.push_back(Entity{LineGeom{{-5, -5, 0}, {-4, -4, 0}}});
  doc.entities.push_back(Entity{InsertGeom{}});
  CountingSink sink;
  ViewReport report = DrawView(doc, ViewOptions{100, 100}, sink);
  EXPECT_TRUE(report.cut);
  EXPECT_GT(report.parts, kMaxExpandedParts / 10);
  EXPECT_LE(report.parts, kMaxExpandedParts);
  EXPECT_EQ(sink.begun, 1u);
  EXPECT_EQ(sink.ended, 1u);
  // The parts up to the cap and the line after the insert; the second insert has no parts left.
  EXPECT_EQ(sink.polylines, report.parts + 1);
}

TEST(ViewTexts, KeepPositionHeightRotationAndDecodeTheirCodes) {
  EngineDocument d;
  EntityId t = d.AddText("%%c8 <b>", P(11.25, -20), 2.5);
  d.SetTextRotation(t, kPi / 2);
  Document& doc = d.Data();
  TextGeom m;
  m.text = doc.AddText("{\\fArial;first}\\Psecond");
  m.point = Point{0, -30, 0};
  m.height = 1;
  m.layout = doc.AddTextLayout(MultilineLayoutOf(kAttachTopLeft, 0, kLineSpacingAtLeast, 1, 1));
  doc.entities.push_back(Entity{m});
  ViewPrimitives v = MakeView(doc);
  ASSERT_EQ(v.texts.size(), 3u);
  EXPECT_EQ(v.texts[0].text, "\xC3\x98" "8 <b>");
  EXPECT_EQ(v.texts[0].position, (ViewPoint{11.25, -20}));
  EXPECT_NEAR(v.texts[0].Height(), 2.5, 1e-12);
  EXPECT_NEAR(v.texts[0].Rotation(), kPi / 2, 1e-12);
  // A multi-line text hangs from its point, a line spacing between the baselines.
  EXPECT_EQ(v.texts[1].text, "first");
  EXPECT_EQ(v.texts[2].text, "second");
  EXPECT_NEAR(v.texts[1].position.y, -31, 1e-12);
  EXPECT_NEAR(v.texts[2].position.y, -31 - 5.0 / 3.0, 1e-12);
  // The rotated text reaches up from its point by its width in the font.
  EXPECT_NEAR(v.extents.max_y, -20 + AdvanceOf(v.texts[0].text) * 2.5, 1e-9);
}

TEST(ViewShapes, PointsPolyfaceEdgesAndSolids) {
  EngineDocument d;
  Document& doc = d.Data();
  doc.entities.push_back(Entity{PointGeom{Point{3, 4, 0}}});
  PolyfaceGeom face;
  face.vertices = doc.AddVertices(std::vector<Vertex>{{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}});
  // One triangle whose edge from vertex 2 is invisible.
  face.faces = doc.AddVertices(std::vector<Vertex>{{1, -2, 3, 0}});
  doc.entities.push_back(Entity{face});
  SolidGeom solid;
  solid.corners = doc.AddVertices(std::vector<Vertex>{{0, 0, 0, 0}, {4, 0, 0, 0}, {0, 2, 0, 0}, {4, 2, 0, 0}});
  doc.entities.push_back(Entity{solid});
  ViewPrimitives v = MakeView(doc);
  auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (std::vector<ViewPoint>{{3, 4}}));
  EXPECT_EQ(lines[1], (std::vector<ViewPoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(lines[2], (std::vector<ViewPoint>{{10, 10}, {0, 0}}));
  ASSERT_EQ(v.fills.size(), 1u);
  // Corners 1, 2, 4, 3 go round the rectangle, not across it.
  EXPECT_NEAR(test::FillArea(v, v.fills[0]), 8, 1e-12);
}

}  // namespace
}  // namespace vx::drawing

namespace vx::drawing {
namespace {

// An attribute (or its definition) on its own: the text "value" with the tag "TAG".
Entity AttributeText(Document& doc, TextKind kind, std::uint8_t flags, double y) {
  TextLayout t = LineLayoutOf(0, 0, 0, Point{}, 1, 0);
  t.kind = kind;
  t.tag = doc.AddText("TAG");
  t.attribute_flags = flags;
  TextGeom g;
  g.text = doc.AddText("value");
  g.point = Point{0, y, 0};
  g.height = 1;
  g.layout = doc.AddTextLayout(t);
  return Entity{g};
}

TEST(ViewAttributes, InsertsShowTheirValuesDefinitionsShowTheirTagsAndInvisibleOnesNothing) {
  Document doc;
  doc.blocks.push_back(Block{"TITLE", Point{}, {}});
  std::vector<Entity>& block = doc.blocks[0].entities;
  block.push_back(AttributeText(doc, TextKind::kAttributeDefinition, 0, 0));                   // not shown
  block.push_back(AttributeText(doc, TextKind::kAttributeDefinition, kAttributeConstant, 5));  // its value
  block.push_back(AttributeText(doc, TextKind::kAttributeDefinition, kAttributeConstant | kAttributeInvisible, 6));
  InsertGeom insert;
  insert.insertion = Point{100, 0, 0};
  doc.entities.push_back(Entity{insert});
  doc.entities.push_back(AttributeText(doc, TextKind::kAttribute, 0, 10));                    // shown
  doc.entities.push_back(AttributeText(doc, TextKind::kAttribute, kAttributeInvisible, 11));  // hidden
  doc.entities.push_back(AttributeText(doc, TextKind::kAttributeDefinition, 0, 20));          // its tag
  ViewPrimitives v = MakeView(doc);
  ASSERT_EQ(v.texts.size(), 3u);
  EXPECT_EQ(v.texts[0].text, "value");  // the constant definition through the insert
  EXPECT_NEAR(v.texts[0].position.x, 100, 1e-12);
  EXPECT_EQ(v.texts[1].text, "value");  // the attribute of the insert
  EXPECT_NEAR(v.texts[1].position.y, 10, 1e-12);
  EXPECT_EQ(v.texts[2].text, "TAG");  // the definition on its own
}

TEST(View, DimensionsDrawTheirBlockAndLeadersTheirPathWithAnArrowhead) {
  Document doc;
  // The dimension's block holds its lines where they stand in the drawing.
  doc.blocks.push_back(Block{"*D1", {}, {Entity{LineGeom{{0, 0, 0}, {40, 0, 0}}}}});
  DimensionGeom dimension;
  dimension.block = 0;
  doc.entities.push_back(Entity{dimension});
  DimensionGeom unblocked;  // names no block it could be drawn by: nothing
  doc.entities.push_back(Entity{unblocked});
  LeaderGeom leader;
  leader.vertices = {{0, 10, 0}, {20, 30, 0}, {40, 30, 0}};
  leader.arrow_size = 3;
  doc.entities.push_back(Entity{leader});
  ViewPrimitives v = MakeView(doc, ViewOptions{800, 800});
  auto lines = test::Lines(v);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<ViewPoint>{{0, 0}, {40, 0}}));
  EXPECT_EQ(lines[1], (std::vector<ViewPoint>{{0, 10}, {20, 30}, {40, 30}}));
  // The arrowhead: a filled triangle with its tip on the first vertex, 3 long along the first
  // segment and 1 wide.
  ASSERT_EQ(v.fills.size(), 1u);
  EXPECT_TRUE(v.fills[0].solid);
  auto tri = v.PointsOf(v.loops[v.fills[0].loops.first]);
  ASSERT_EQ(tri.size(), 3u);
  EXPECT_EQ(tri[0], (ViewPoint{0, 10}));
  const double r = 3 / std::sqrt(2.0);
  EXPECT_NEAR((tri[1].x + tri[2].x) / 2, r, 1e-9);
  EXPECT_NEAR((tri[1].y + tri[2].y) / 2, 10 + r, 1e-9);
  EXPECT_NEAR(std::hypot(tri[1].x - tri[2].x, tri[1].y - tri[2].y), 1, 1e-9);
  EXPECT_NEAR(std::fabs(test::LoopArea(tri)), 1.5, 1e-9);
  // Without its arrowhead flag the leader is its path alone.
  As<LeaderGeom>(doc.entities[2].geometry).arrowhead = false;
  EXPECT_TRUE(MakeView(doc, ViewOptions{800, 800}).fills.empty());
  // A spline leader runs smoothly through the same vertices (the cubic through them).
  As<LeaderGeom>(doc.entities[2].geometry).spline = true;
  auto curve = test::Lines(MakeView(doc, ViewOptions{800, 800}))[1];
  EXPECT_GT(curve.size(), 3u);
  for (const ViewPoint& vertex : lines[1]) {
    const auto on = std::find_if(curve.begin(), curve.end(), [&](const ViewPoint& p) {
      return std::hypot(p.x - vertex.x, p.y - vertex.y) < 1e-9;
    });
    EXPECT_NE(on, curve.end()) << vertex.x << "," << vertex.y;
  }
}

}  // namespace
}  // namespace vx::drawing

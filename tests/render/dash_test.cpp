// Dash patterns of line styles in the view.
#include <gtest/gtest.h>

#include "drawing/model/line_styles.h"
#include "drawing/render/look.h"
#include "drawing/render/view.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::P;

TEST(DashPatterns, LinetypeFormTurnsIntoDashGapPairs) {
  struct Case {
    std::vector<double> linetype;
    double scale;
    std::vector<double> lengths;
    double offset;
  };
  const Case cases[] = {
      {{5, -2.5}, 1, {5, 2.5}, 0},
      {{5, -1.25, 0, -1.25}, 20, {100, 25, 0, 25}, 0},  // a dot stays a dot
      {{-1, 2}, 1, {2, 1}, 2},                           // starting with a gap
      {{2, -1, 3}, 1, {5, 1}, 3},                        // the last dash runs into the first
      {{1, 1, -1, -2}, 1, {2, 3}, 0},                    // runs of a kind merge
      {{5}, 1, {}, 0},                                   // no gap: solid
      {{}, 1, {}, 0},
  };
  for (const Case& c : cases) {
    ViewDash d = DashFromLinetype(c.linetype, c.scale);
    EXPECT_EQ(d.lengths, c.lengths);
    EXPECT_DOUBLE_EQ(d.offset, c.offset);
  }
}

TEST(DashPatterns, EachLineStyleCodeDrawsItsPatternAtTheLinetypeScale) {
  EngineDocument d;
  d.SetTextSetting("20");
  for (int code : {0, 1, 2, 3, 4, 5, 99}) {
    EntityId e = d.AddLine(P(0, code), P(1000, code));
    d.SetLineStyle(e, code);
  }
  Document& doc = d.Data();
  doc.linetypes.push_back(Linetype{"FILE", "", {10, -5}});
  EntityId file = d.AddLine(P(0, 10), P(1000, 10));
  d.SetLineStyle(file, kFirstFileLineStyle);
  ViewPrimitives v = MakeView(doc);
  // The invisible style (5) draws nothing; 99 is unknown and draws solid.
  ASSERT_EQ(v.polylines.size(), 7u);
  auto dash = [&](std::size_t i) { return v.dashes[v.polylines[i].pen.dash].lengths; };
  EXPECT_EQ(dash(0), std::vector<double>{});
  EXPECT_EQ(dash(1), (std::vector<double>{100, 50}));
  EXPECT_EQ(dash(2), (std::vector<double>{0, 25}));
  EXPECT_EQ(dash(3), (std::vector<double>{100, 25, 0, 25}));
  EXPECT_EQ(dash(4), (std::vector<double>{100, 25, 0, 25, 0, 25}));
  EXPECT_EQ(dash(5), std::vector<double>{});
  EXPECT_EQ(dash(6), (std::vector<double>{200, 100}));
}

TEST(DashPatterns, ByLayerTakesTheLayerStyleAndWidthAndTooFinePatternsDrawSolid) {
  EngineDocument d;
  d.AddLayer("DASHED");
  d.Data().layers[1].line_style = 1;
  d.Data().layers[1].pen_width = 3;
  EntityId e = d.AddLine(P(0, 0), P(100, 0));
  d.SetEntityLayer(e, "DASHED");
  d.SetLineStyle(e, kLineStyleByLayer);
  ViewPrimitives v = MakeView(d.Data(), ViewOptions{1000, 1000});
  EXPECT_EQ(v.dashes[v.polylines[0].pen.dash].lengths, (std::vector<double>{5, 2.5}));
  EXPECT_EQ(v.polylines[0].pen.width, 3);  // no width of its own: the layer's
  // A kilometre in a 100-pixel picture: the 7.5-unit period is a small part of a pixel.
  d.AddLine(P(0, 0), P(100000, 0));
  ViewPrimitives coarse = MakeView(d.Data(), ViewOptions{100, 100});
  EXPECT_EQ(coarse.polylines[0].pen.dash, 0u);
}


// An entity's own linetype scale multiplies the drawing's; entities of one style at different
// scales draw different patterns, and a scale that is no positive number draws at 1.
TEST(DashPatterns, AnEntitysOwnLinetypeScaleTimesTheDrawings) {
  EngineDocument d;
  d.SetTextSetting("2");
  const double scales[] = {1, 0.5, 3, 0, -1};
  for (std::size_t i = 0; i < std::size(scales); ++i) {
    EntityId e = d.AddLine(P(0, static_cast<double>(i)), P(1000, static_cast<double>(i)));
    d.SetLineStyle(e, 1);
  }
  Document& doc = d.Data();
  for (std::size_t i = 0; i < std::size(scales); ++i) doc.ExtrasFor(doc.entities[i]).linetype_scale = scales[i];
  ViewPrimitives v = MakeView(doc);
  ASSERT_EQ(v.polylines.size(), std::size(scales));
  auto dash = [&](std::size_t i) { return v.dashes[v.polylines[i].pen.dash].lengths; };
  EXPECT_EQ(dash(0), (std::vector<double>{10, 5}));
  EXPECT_EQ(dash(1), (std::vector<double>{5, 2.5}));
  EXPECT_EQ(dash(2), (std::vector<double>{30, 15}));
  EXPECT_EQ(dash(3), dash(0));
  EXPECT_EQ(dash(4), dash(0));
}
// A line shorter than one period of its pattern draws solid (a pattern that starts with a
// long gap would leave it out); one period or longer keeps its dashes.
TEST(DashPatterns, ALineShorterThanItsPatternDrawsSolid) {
  EngineDocument d;
  Document& doc = d.Data();
  doc.linetypes.push_back(Linetype{"MOSTLY_GAPS", "", {-40, 1}});
  for (double length : {30.0, 41.0}) {
    EntityId e = d.AddLine(P(0, length), P(length, length));
    d.SetLineStyle(e, kFirstFileLineStyle);
  }
  const ViewPrimitives v = MakeView(doc, ViewOptions{1000, 1000});
  ASSERT_EQ(v.polylines.size(), 2u);
  EXPECT_EQ(v.polylines[0].pen.dash, 0u);
  EXPECT_EQ(v.dashes[v.polylines[1].pen.dash].lengths, (std::vector<double>{1, 40}));
}

// A dash shorter than a pixel is a dot, so that a pattern of such dashes and long gaps (the
// form of complex linetypes whose shapes stand in the gaps) leaves ink on its line; the
// period stays the same, and dashes of a pixel or more keep their lengths.
TEST(DashPatterns, DashesShorterThanAPixelDrawAsDots) {
  EngineDocument d;
  Document& doc = d.Data();
  doc.linetypes.push_back(Linetype{"NEAR_DOTS", "", {0.0001, -0.2, -0.4, -0.2}});
  doc.linetypes.push_back(Linetype{"SHORT_DASHES", "", {0.5, -0.3}});
  for (int i = 0; i < 2; ++i) {
    EntityId e = d.AddLine(P(0, i), P(100, i));
    d.SetLineStyle(e, kFirstFileLineStyle + i);
  }
  const ViewPrimitives v = MakeView(doc, ViewOptions{1000, 1000});  // about 9.7 pixels a unit
  ASSERT_EQ(v.polylines.size(), 2u);
  const std::vector<double>& dots = v.dashes[v.polylines[0].pen.dash].lengths;
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0], 0);
  EXPECT_DOUBLE_EQ(dots[1], 0.8001);
  EXPECT_EQ(v.dashes[v.polylines[1].pen.dash].lengths, (std::vector<double>{0.5, 0.3}));
}

}  // namespace
}  // namespace vx::drawing

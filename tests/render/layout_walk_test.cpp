// A layout's picture: model space through each viewport, placed, scaled and turned by its view,
// cut at the viewport's sides, without the layers frozen in it; the sheet fills the picture.
#include <gtest/gtest.h>

#include "drawing/render/layout_walk.h"
#include "drawing/render/view.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::Lines;

Entity LineEntity(double x0, double y0, double x1, double y1, std::uint32_t layer = 0) {
  Entity e{LineGeom{Point{x0, y0, 0}, Point{x1, y1, 0}}};
  e.layer = layer;
  return e;
}

Entity ViewportEntity(const ViewportGeom& v) { return Entity{v}; }

// Model space: a line on layer 0 from (0,0) to (100,0) and one on layer "hidden" from (0,0)
// to (0,10). The sheet is 200 x 100 around (100, 50); the viewport, 40 x 20 around (50, 50),
// shows model space at half size (20 model units tall), turned a quarter turn, centred on
// model (10, 0).
struct LayoutFixture {
  Document doc;
  Layout* sheet = nullptr;
  LayoutFixture(double twist) {
    const LayerId hidden = doc.AddLayer("hidden");
    doc.entities.push_back(LineEntity(0, 0, 100, 0));
    doc.entities.push_back(LineEntity(0, 0, 0, 10, static_cast<std::uint32_t>(hidden)));
    Layout model;
    model.name = "Model";
    model.model = true;
    doc.layouts.push_back(model);
    Layout paper;
    paper.name = "Sheet";
    paper.tab_order = 1;
    ViewportGeom whole;
    whole.center = Point{100, 50, 0};
    whole.width = 200, whole.height = 100;
    whole.id = 1;
    ViewportGeom view;
    view.center = Point{50, 50, 0};
    view.width = 40, view.height = 20;
    view.view_height = 40;
    view.view_center_x = twist == 0 ? 10 : 0, view.view_center_y = twist == 0 ? 0 : 10;
    view.view_twist = twist;
    view.id = 2;
    view.frozen_layers = {static_cast<std::uint32_t>(hidden)};
    paper.entities.push_back(ViewportEntity(whole));
    paper.entities.push_back(ViewportEntity(view));
    paper.entities.push_back(LineEntity(0, 0, 200, 100));  // drawn on the sheet itself
    doc.layouts.push_back(std::move(paper));
    sheet = &doc.layouts.back();
  }
};

TEST(LayoutPicture, ViewportsShowModelSpaceScaledTurnedAndCutAtTheirSides) {
  struct Case {
    double twist;
    ViewPoint from, to;  // the model line as the viewport shows it, cut at its sides
  };
  const Case cases[] = {
      // Model x 0..100 at half size, model x 10 on the viewport's centre x 50: the line
      // starts at paper x 45 and is cut at the viewport's right side, x 70.
      {0, {45, 50}, {70, 50}},
      // A quarter turn: model x runs up the paper, model (10, 0) turned to (0, 10) is the
      // centre; the line starts at paper y 45 and is cut at the top, y 60.
      {std::acos(-1.0) / 2, {50, 45}, {50, 60}},
  };
  for (const Case& c : cases) {
    LayoutFixture f(c.twist);
    ViewOptions options;
    options.layout = f.sheet;
    const ViewPrimitives view = MakeView(f.doc, options);
    // The sheet is the picture's extents.
    EXPECT_NEAR(view.extents.min_x, 0, 1e-9);
    EXPECT_NEAR(view.extents.max_x, 200, 1e-9);
    EXPECT_NEAR(view.extents.max_y, 100, 1e-9);
    const auto lines = Lines(view);
    // The sheet's own line, then the model line through the viewport; the hidden layer's
    // line is frozen in the viewport.
    ASSERT_EQ(lines.size(), 2u) << "twist " << c.twist;
    EXPECT_NEAR(lines[0].back().x, 200, 1e-9);
    ASSERT_EQ(lines[1].size(), 2u);
    EXPECT_NEAR(lines[1][0].x, c.from.x, 1e-9);
    EXPECT_NEAR(lines[1][0].y, c.from.y, 1e-9);
    EXPECT_NEAR(lines[1][1].x, c.to.x, 1e-9);
    EXPECT_NEAR(lines[1][1].y, c.to.y, 1e-9);
  }
}

TEST(LayoutPicture, ALayerFrozenOnlyInAViewportShowsInModelSpace) {
  LayoutFixture f(0);
  EXPECT_EQ(Lines(MakeView(f.doc)).size(), 2u);
  EXPECT_EQ(FindLayout(f.doc, "sheet"), f.sheet);
  EXPECT_EQ(FindLayout(f.doc, "none"), nullptr);
}

}  // namespace
}  // namespace vx::drawing

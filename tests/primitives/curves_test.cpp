// Ellipses, arcs and pies: the box centre, the negated and exchanged angles, the pie's fill.
#include <numbers>

#include "tests/primitives/fixture.h"

namespace vx::testing {
namespace {

using drawing::ArcGeom;
using drawing::EllipseGeom;

class CurvesTest : public DrawingCallTest {};

// Negating y mirrors the drawing, which reverses the sweep: an arc from 1 to 3 must run from -3 to
// -1.
TEST_F(CurvesTest, ArcAnglesAreNegatedAndExchanged) {
  const struct {
    double start, end;
    const char* passed;  // start, end as the add operation receives them
  } cases[] = {
      {0, std::numbers::pi / 2, "-1.5707963267948966 -0"},
      {1, 3, "-3 -1"},
      {0, 6.2821853, "-6.2821853 -0"},
      {-1, 7, "-7 1"},  // not normalised into any range
  };
  Start(2);
  for (const auto& k : cases) {
    // Only the call log is emptied, so index 0 below is the call just made, while the entities
    // pile up over the loop.
    control.calls.clear();
    c.DrawArc(0, 0, 10, k.start, k.end, 0, 2, 1);
    ASSERT_EQ(control.ArgsOf("AddArc").size(), 1u);
    EXPECT_EQ(control.ArgsOf("AddArc")[0], std::string("[0, -0, 0] 5 ") + k.passed);
    control.calls.clear();
    c.DrawPie(0, 0, 10, k.start, k.end, 0, 1);
    EXPECT_EQ(control.ArgsOf("AddArc")[0], std::string("[0, -0, 0] 5 ") + k.passed);
  }
  // Entity 0 is still the first case's DrawArc, from 0 to pi / 2; its end of -0 compares equal to
  // 0.
  const auto& arc = std::get<ArcGeom>(Doc().entities.at(0).geometry);
  EXPECT_EQ(arc.start_angle, -std::numbers::pi / 2);
  EXPECT_EQ(arc.end_angle, 0);
  EXPECT_EQ(Doc().entities.at(0).line_style, 2);
}

TEST_F(CurvesTest, DrawArcScalesTheCentreAndKeepsANegativeRadius) {
  Start(4);
  c.DrawArc(8, 12, -6, 0, 1, 0, 0, 0);
  const auto& arc = OnlyAs<ArcGeom>();
  EXPECT_EQ(arc.center, (Point{2, -3, 0}));
  // -6 / 4 = -1.5: the sign goes through the division unchanged.
  EXPECT_EQ(arc.radius, -1.5);
}

TEST_F(CurvesTest, DrawPieIsOneFilledArcInItsOwnColourWithoutLineStyle) {
  Start(1);
  c.DrawPie(0, 0, 10, 0, 6.2821853, 0x0000FF, 3);
  const auto& e = Only();
  EXPECT_EQ(e.color, 4);
  EXPECT_EQ(e.fill_color, 4);
  EXPECT_EQ(e.fill_pattern, 1);
  EXPECT_EQ(e.pen_width, 3);
  // A line style of 0 could also be the default, so the log is what proves that no such step was
  // taken.
  EXPECT_EQ(control.CountOf("SetLineStyle"), 0u);
}

TEST_F(CurvesTest, DrawEllipseCentresInItsBoxWithTheFullNegatedExtents) {
  Start(1);
  c.DrawEllipse(0, 0, 20, 10, 0, 1, 2);
  // The centre is the corner plus half of each size, (0 + 20 / 2, 0 + 10 / 2) with y negated, but
  // the extents are passed whole.
  EXPECT_EQ(control.ArgsOf("AddEllipse"), (std::vector<std::string>{"[10, -5, 0] 20 -10"}));
  const auto& g = OnlyAs<EllipseGeom>();
  EXPECT_EQ(g.center, (Point{10, -5, 0}));
  EXPECT_EQ(g.x_extent, 20);
  EXPECT_EQ(g.y_extent, -10);
  // A square box still gives an ellipse, and the half extents are added before the division.
  Doc().entities.clear();
  Start(4);
  c.DrawEllipse(2, 2, 4, 4, 0, 0, 0);
  EXPECT_EQ(drawing::KindText(Only()), "VDELLIPSE");
  // (2 + 4 / 2) / 4 = 1 on both axes, with y negated afterwards.
  EXPECT_EQ(OnlyAs<EllipseGeom>().center, (Point{1, -1, 0}));
}

// Without Init the scale factor is still 0, so the divisions fail before the add operation can
// receive its arguments.
TEST_F(CurvesTest, BeforeInitTheCurveCallsAddNothing) {
  cad fresh;
  fresh.DrawEllipse(0, 0, 1, 1, 0, 0, 0);
  fresh.DrawArc(0, 0, 1, 0, 1, 0, 0, 0);
  fresh.DrawPie(0, 0, 1, 0, 1, 0, 0);
  EXPECT_EQ(control.CountOf("AddEllipse") + control.CountOf("AddArc"), 0u);
  EXPECT_EQ(Doc().entities.size(), 0u);
}

}  // namespace
}  // namespace vx::testing

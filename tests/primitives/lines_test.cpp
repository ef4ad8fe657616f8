// Lines, rectangles and polygons: conversion, order of steps, 32-bit polygon coordinates.
#include <cmath>
#include <limits>

#include "tests/primitives/fixture.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;
using drawing::LineGeom;
using drawing::PolylineGeom;
using drawing::RectangleGeom;

class LinesTest : public DrawingCallTest {
 protected:
  std::vector<Point> Vertices() {
    std::vector<Point> out;
    for (const Vertex& v : Doc().VerticesOf(OnlyAs<PolylineGeom>().vertices)) out.push_back({v.x, v.y, v.z});
    return out;
  }
};

// The document operations of each call, in order (palette reads left out), on a layer that
// exists already.
TEST_F(LinesTest, EachCallTakesItsStepsInOrder) {
  const std::vector<std::string> layer{"FindLayer"};
  const auto& cases = EveryDrawingCall();
  Start(1);
  UseLayer("0");
  for (const auto& k : cases) {
    control.calls.clear();
    k.call(c);
    std::vector<std::string> ops;
    for (const std::string& op : control.Ops())
      if (op != "ActiveDocument") ops.push_back(op);
    std::vector<std::string> expected = layer;
    expected.insert(expected.end(), k.after_layer.begin(), k.after_layer.end());
    EXPECT_EQ(ops, expected) << k.name;
    // Each step fetches the active document anew.
    EXPECT_EQ(control.CountOf("ActiveDocument"), ops.size()) << k.name;
  }
}

TEST_F(LinesTest, DrawLineDividesByTheScaleAndNegatesY) {
  Start(10);
  c.DrawLine(0, 0, 100, 50, 0, 1, 3);
  EXPECT_EQ(OnlyAs<LineGeom>().start, (Point{0, 0, 0}));
  EXPECT_EQ(OnlyAs<LineGeom>().end, (Point{10, -5, 0}));
  EXPECT_EQ(Only().line_style, 1);
  EXPECT_EQ(Only().pen_width, 3);  // the pen width is not scaled
}

TEST_F(LinesTest, DrawRectangleReachesDownFromItsCorner) {
  Start(1);
  c.DrawRectangle(10, 20, 30, 40, 0, 0, 0);
  const auto& r = OnlyAs<RectangleGeom>();
  EXPECT_EQ(r.corner, (Point{10, -20, 0}));
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.height, -40);
}

TEST_F(LinesTest, FillRectangleTurnsByTheNegatedAngleAboutItsCorner) {
  Start(2);
  EXPECT_EQ(c.FillRectangle(10, 20, 4, 6, 0xFF, 0.5f), 0);
  EXPECT_EQ(control.ArgsOf("Rotate"), (std::vector<std::string>{"[5, -10, 0] -0.5"}));
  EXPECT_EQ(OnlyAs<RectangleGeom>().rotation, -0.5);
  EXPECT_EQ(Only().color, 4);
  EXPECT_EQ(Only().fill_color, 4);
  EXPECT_EQ(Only().fill_pattern, 1);
  EXPECT_EQ(Only().line_style, 0);  // no line style or pen width are set
  EXPECT_EQ(control.CountOf("SetLineStyle") + control.CountOf("SetPenWidth"), 0u);

  Doc().entities.clear();
  control.calls.clear();
  c.FillRectangle(0, 0, 1, 1, 0, 0.0f);  // the rotate call is still made, with 0
  ASSERT_EQ(control.CountOf("Rotate"), 1u);
  EXPECT_EQ(std::stod(control.ArgsOf("Rotate")[0].substr(10)), 0.0);
  // The 32-bit angle is widened exactly.
  control.calls.clear();
  c.FillRectangle(0, 0, 1, 1, 0, 0.1f);
  EXPECT_EQ(control.ArgsOf("Rotate")[0], "[0, -0, 0] " + drawing::JsonNumber(-static_cast<double>(0.1f)));
}

TEST_F(LinesTest, PolygonsCloseByARepeatedVertexOnlyWhenDrawn) {
  Start(1);
  c.DrawPolygon(RealArray::Of({0, 0, 100, 0, 100, 50}), 0, 0, 0);
  EXPECT_THAT(Vertices(), ElementsAre(Point{0, 0, 0}, Point{100, 0, 0}, Point{100, -50, 0}, Point{0, 0, 0}));
  Doc().entities.clear();
  c.FillPolygon(RealArray::Of({0, 0, 100, 0, 100, 50}), 0, 0);
  EXPECT_THAT(Vertices(), ElementsAre(Point{0, 0, 0}, Point{100, 0, 0}, Point{100, -50, 0}));
  Doc().entities.clear();
  c.DrawPolygon(RealArray::Of({0, 0, 100, 0, 100, 50, 7}), 0, 0, 0);  // the odd element is ignored
  EXPECT_EQ(Vertices().size(), 4u);
}

TEST_F(LinesTest, PolygonCoordinatesAre32BitFloatsAndLinesKeep64Bits) {
  Start(1);
  c.DrawPolygon(RealArray::Of({0.1, 0.2, 1, 1}), 0, 0, 0);
  EXPECT_EQ(Vertices()[0].x, static_cast<double>(0.1f));
  EXPECT_EQ(Vertices()[0].y, -static_cast<double>(0.2f));
  Doc().entities.clear();
  c.DrawLine(0.1, 0.2, 1, 1, 0, 0, 0);
  EXPECT_EQ(OnlyAs<LineGeom>().start, (Point{0.1, -0.2, 0}));
  // The float is taken of the quotient, not of the host value.
  Doc().entities.clear();
  Start(3);
  c.FillPolygon(RealArray::Of({1, 0, 2, 0}), 0, 0);
  EXPECT_EQ(Vertices()[0].x, static_cast<double>(static_cast<float>(1.0 / 3.0)));
}

TEST_F(LinesTest, PolygonReadsOutsideTheArrayKeepThePreviousVertex) {
  Start(1);
  RealArray pts{{5, 6, 7, 8}, 1, 1, {}};  // lower bound 1: indices 1 to 4, so pts(0) is outside
  c.DrawPolygon(pts, 0, 0, 0);
  // n = (4 + 1) / 2 = 2; vertex 0 reads pts(0) (fails: x stays 0) and pts(1) = 5;
  // vertex 1 reads pts(2) = 6 and pts(3) = 7.
  EXPECT_THAT(Vertices(), ElementsAre(Point{0, -5, 0}, Point{6, -7, 0}, Point{0, -5, 0}));

  Doc().entities.clear();
  RealArray grid{{1, 2, 3, 4}, 0, 2, {2, 2}};  // two dimensions: every element read fails
  c.DrawPolygon(grid, 0, 0, 0);
  EXPECT_THAT(Vertices(), ElementsAre(Point{0, 0, 0}, Point{0, 0, 0}));
}

TEST_F(LinesTest, PolygonsWithoutVerticesAddNothingAndNeverFail) {
  Start(1);
  EXPECT_NO_THROW(c.DrawPolygon(RealArray::Unallocated(), 0, 0, 0));
  EXPECT_EQ(control.ArgsOf("AddPolyline"), (std::vector<std::string>{"none"}));
  control.calls.clear();
  EXPECT_NO_THROW(c.DrawPolygon(RealArray::Of({1}), 0, 0, 0));  // n = 0: one unset entry
  EXPECT_EQ(control.ArgsOf("AddPolyline"), (std::vector<std::string>{"unset"}));
  control.calls.clear();
  EXPECT_NO_THROW(c.FillPolygon(RealArray::Of({}), 0, 0));  // no vertex at all
  EXPECT_EQ(control.ArgsOf("AddPolyline"), (std::vector<std::string>{""}));
  EXPECT_EQ(Doc().entities.size(), 0u);
}

TEST_F(LinesTest, BeforeInitEveryDivisionFailsButTheHostSeesNoError) {
  cad fresh;  // scale factor 0
  std::string early = "Early";
  fresh.SetCurrentLayer(early);
  EXPECT_NO_THROW(fresh.DrawLine(1, 2, 3, 4, 0, 0, 0));
  EXPECT_EQ(control.ArgsOf("AddLine"), (std::vector<std::string>{"unset unset"}));
  // Polygon coordinates are stored before the failure is noticed: infinities, and
  // not-a-number for 0 / 0.
  EXPECT_NO_THROW(fresh.DrawPolygon(RealArray::Of({0, 1, -2, 0}), 0, 0, 0));
  EXPECT_EQ(control.ArgsOf("AddPolyline"),
            (std::vector<std::string>{"[nan, -inf, 0] [-inf, nan, 0] [nan, -inf, 0]"}));
  // The sizes are arguments of the add operation: it is not called at all.
  EXPECT_NO_THROW(fresh.DrawRectangle(1, 1, 1, 1, 0, 0, 0));
  EXPECT_NO_THROW(fresh.FillRectangle(1, 1, 1, 1, 0, 0));
  EXPECT_EQ(control.CountOf("AddRectangle"), 0u);
  EXPECT_EQ(Doc().entities.size(), 0u);
  // Layer resolution still ran.
  EXPECT_EQ(Doc().FindLayer("Early"), 1);
}

TEST_F(LinesTest, AQuotientBeyondTheFloatRangeIsStoredAsAnInfinity) {
  Start(1);
  c.DrawPolygon(RealArray::Of({1e39, 0, 1, 1}), 0, 0, 0);
  EXPECT_EQ(control.ArgsOf("AddPolyline"), (std::vector<std::string>{"[inf, -0, 0] [1, -1, 0] [inf, -0, 0]"}));
  EXPECT_EQ(Doc().entities.size(), 0u);  // the engine stores no infinite coordinate
}

}  // namespace
}  // namespace vx::testing

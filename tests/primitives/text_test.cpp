// Texts: insertion points, heights, rotation, and the window's font when none is given.
#include <numbers>

#include "tests/primitives/fixture.h"
#include "window/frm_cad.h"
#include "window/headless/scripted_user.h"

namespace vx::testing {
namespace {

using drawing::TextGeom;

// Draws texts through DrawString and DrawString2 and checks the point, height, rotation and colour
// of the text that lands in the document. The tests call Start with a scale first, except the last
// one, which uses a cad without it and reads the recorded AddText calls instead. Two small font
// objects stand in for real ones: one reports a chosen size, the other fails when asked.
class TextTest : public DrawingCallTest {};

class Font final : public FontObject {
 public:
  explicit Font(double points) : points_(points) {}
  double Size() override { return points_; }

 private:
  double points_;
};

class BrokenFont final : public FontObject {
 public:
  double Size() override { Fail("no size"); }
};

TEST_F(TextTest, DrawString2AndDrawStringPlaceTheirTexts) {
  const struct {
    const char* name;
    float scale;
    double x, y, size, angle;
    bool font;  // DrawString with a font of `size` points, else DrawString2 with FSIZE `size`
    Point at;
    // DrawString takes points / 100 whatever the scale, so 12 points at scale 10 stay 0.12.
    // DrawString2 divides by the scale: 2.5 at scale 2 gives 1.25.
    double height;
  } cases[] = {
      {"DrawString2", 1, 10, 20, 2.5, 0, false, {11.25, -20, 0}, 2.5},
      {"DrawString", 1, 10, 20, 250, 0, true, {11.25, -22.5, 0}, 2.5},
      {"DrawString scaled", 10, 100, 50, 12, 0, true, {10.06, -5.12, 0}, 0.12},
      {"DrawString2 scaled", 2, 10, 20, 2.5, 0, false, {5.625, -10.625, 0}, 1.25},
      {"DrawString2 turned", 1, 10, 20, 2.5, std::numbers::pi / 2, false, {12.5, -16.25, 0}, 2.5},
  };
  for (const auto& k : cases) {
    Doc().entities.clear();
    // The scale differs between rows, so the session is ended and started again for each one.
    c.Termina();
    Start(k.scale);
    if (k.font) {
      std::shared_ptr<FontObject> font = std::make_shared<Font>(k.size);
      c.DrawString("T", k.x, k.y, font, k.angle, 0);
    } else {
      c.DrawString2("T", k.x, k.y, k.size, k.angle, 0);
    }
    const auto& t = OnlyAs<TextGeom>();
    EXPECT_NEAR(t.point.x, k.at.x, 1e-12) << k.name;
    EXPECT_NEAR(t.point.y, k.at.y, 1e-12) << k.name;
    EXPECT_EQ(t.point.z, 0) << k.name;
    EXPECT_DOUBLE_EQ(t.height, k.height) << k.name;
    EXPECT_EQ(t.rotation, k.angle) << k.name;  // the angle is not negated
    EXPECT_EQ(Doc().TextOf(t.text), "T");
  }
}

TEST_F(TextTest, TheTextTakesItsColourAndRotationAndIsCommitted) {
  Start(1);
  c.DrawString2("A \"quoted\" text", 0, 0, 1, -0.25, 0x808080);
  EXPECT_EQ(Only().color, 8);
  EXPECT_EQ(OnlyAs<TextGeom>().rotation, -0.25);
  EXPECT_TRUE(Only().committed);
  EXPECT_EQ(Doc().TextOf(OnlyAs<TextGeom>().text), "A \"quoted\" text");
}

TEST_F(TextTest, WithoutAFontTheWindowsFontIsUsedAndHandedBack) {
  Start(1);
  // Passed empty on purpose: the call fills the caller's pointer, which the checks below rely on.
  std::shared_ptr<FontObject> font;
  c.DrawString("a", 0, 0, font, 0, 0);
  ASSERT_TRUE(font);
  EXPECT_EQ(font, window::ThreadWindow().Font());
  EXPECT_EQ(OnlyAs<TextGeom>().height, window::headless::kDefaultFontPoints / 100);
  const auto kept = font;
  c.DrawString("b", 0, 0, font, 0, 0);
  EXPECT_EQ(font, kept);  // the second call reuses it
}

TEST_F(TextTest, AFontWithoutReadableSizeGivesHeightZeroAtTheReferencePoint) {
  Start(2);
  std::shared_ptr<FontObject> font = std::make_shared<BrokenFont>();
  c.DrawString("a", 10, 20, font, 0.3, 0);
  EXPECT_EQ(OnlyAs<TextGeom>().height, 0);
  // The reference point is (10 / 2, -20 / 2). Any shift that grows with the height vanishes at
  // height 0.
  EXPECT_EQ(OnlyAs<TextGeom>().point, (Point{5, -10, 0}));
}

TEST_F(TextTest, BeforeInitTheTextCallsPassWhatTheyStored) {
  cad fresh;
  // Without Start the scale is still zero, so 2.5 / 0 gives the infinity expected below.
  fresh.DrawString2("a", 10, 20, 2.5, 0, 0);
  // The point was never built; the height was stored as an infinity before the failure.
  EXPECT_EQ(control.ArgsOf("AddText"), (std::vector<std::string>{"a unset inf"}));
  std::shared_ptr<FontObject> font = std::make_shared<Font>(12);
  fresh.DrawString("b", 10, 20, font, 0, 0);
  EXPECT_EQ(control.ArgsOf("AddText").at(1), "b unset 0.12");  // S / 100 does not depend on F
  // The calls reached the control, yet neither left an entity.
  EXPECT_EQ(Doc().entities.size(), 0u);
}

}  // namespace
}  // namespace vx::testing

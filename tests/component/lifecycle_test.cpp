// Init, Save and Termina: the shared document's life cycle, the palette, failures that stay
// inside the component and the one that must reach the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/cad.h"
#include "core/color.h"
#include "tests/support/recording_control.h"
#include "window/frm_cad.h"
#include "window/headless/scripted_user.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public ::testing::Test {
 protected:
  RecordingControl control;
  // Must stay below control: members are built in order and destroyed in reverse, so the recorder
  // outlives the object that was given a reference to it.
  ScopedControl scoped{control};
  drawing::Document& Doc() { return control.Data(); }
  // Reads the palette from the engine and not from the recorded calls, so a test sees what the
  // writes achieved.
  std::int32_t Entry(std::int16_t i) { return control.engine.PaletteEntry(i); }
};

TEST_F(LifecycleTest, AFullInitResetsClearsAndWritesTheSixteenColours) {
  cad c;
  // Put straight into the document, so the empty list checked after Init can only come from Init's
  // own clearing.
  Doc().entities.push_back(drawing::Entity{drawing::LineGeom{}});
  EXPECT_TRUE(c.Init("ignored.dwg", 10));
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_EQ(c.Scale(), 10.0f);
  EXPECT_TRUE(Doc().entities.empty());
  const std::int32_t expected[16] = {
      MakeRgb(255, 255, 255), MakeRgb(255, 255, 0), MakeRgb(255, 0, 255), MakeRgb(255, 0, 0),
      MakeRgb(0, 255, 255),   MakeRgb(0, 255, 0),   MakeRgb(0, 0, 255),   MakeRgb(128, 128, 128),
      MakeRgb(192, 192, 192), MakeRgb(128, 128, 0), MakeRgb(128, 0, 128), MakeRgb(128, 0, 0),
      MakeRgb(0, 128, 128),   MakeRgb(0, 128, 0),   MakeRgb(0, 0, 128),   MakeRgb(0, 0, 0)};
  // Palette entries count from 1 here while the array counts from 0: entry 1 is white,
  // expected[0], and entry 16 is black, expected[15].
  for (std::int16_t i = 1; i <= 16; ++i) EXPECT_EQ(Entry(i), expected[i - 1]) << i;
  EXPECT_EQ(Entry(0), drawing::StoredPalette()[0]);  // the rest keeps the stored palette
  EXPECT_EQ(Entry(17), drawing::StoredPalette()[17]);
  const auto ops = control.Ops();
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops[0], "Reset");
  EXPECT_EQ(control.ArgsOf("SetPaletteEntry").front(), "255 255 255 1");
  EXPECT_EQ(control.ArgsOf("SetPaletteEntry").back(), "0 0 0 16");
  // An absent RemoveAll would give end(), which is less than no other position, so this also
  // proves that the clearing took place before the first palette write.
  EXPECT_LT(std::find(ops.begin(), ops.end(), "RemoveAll"), std::find(ops.begin(), ops.end(), "SetPaletteEntry"));
}

TEST_F(LifecycleTest, ALaterInitOnlyChangesTheScale) {
  cad c;
  c.Init("", 10);
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  // Forgets the calls of the first Init and of the line, so that an empty list below proves the
  // second Init made none.
  control.calls.clear();
  EXPECT_TRUE(c.Init("other", 2.5f));
  EXPECT_EQ(c.Scale(), 2.5f);
  EXPECT_TRUE(control.calls.empty());
  EXPECT_EQ(Doc().entities.size(), 1u);
}

TEST_F(LifecycleTest, InitAfterTerminaStartsAgainFromAnEmptyDrawing) {
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  c.Termina();
  EXPECT_FALSE(c.IsInitialized());
  EXPECT_EQ(c.Scale(), 1.0f);  // kept
  std::int16_t r = 1, g = 2, b = 3;
  // Spoils entry 5 with 1, 2, 3 so that finding cyan there later shows Init writing it anew. The
  // recorded calls are cleared afterwards, or the count below would be 17.
  control.engine.SetPaletteEntry(r, g, b, 5);
  control.calls.clear();
  EXPECT_TRUE(c.Init("", 3));
  EXPECT_EQ(control.CountOf("SetPaletteEntry"), 16u);
  EXPECT_EQ(Entry(5), MakeRgb(0, 255, 255));
  EXPECT_TRUE(Doc().entities.empty());
}

TEST_F(LifecycleTest, AFailingPreparationAnswersFalseAndKeepsTheState) {
  cad c;
  // The fourth write fails, so entries 1 to 3 hold new colours and entry 4 still has its stored
  // one.
  control.fail_at["SetPaletteEntry"] = 4;
  EXPECT_FALSE(c.Init("", 10));
  EXPECT_FALSE(c.IsInitialized());
  // Still 0 and not 10: a failed Init leaves no trace of the factor it was asked for.
  EXPECT_EQ(c.Scale(), 0.0f);
  EXPECT_EQ(control.CountOf("SetPaletteEntry"), 4u);  // the trap ends Init at the failing call
  EXPECT_EQ(Entry(3), MakeRgb(255, 0, 255));          // what was done stays done
  EXPECT_EQ(Entry(4), drawing::StoredPalette()[4]);
  // The next Init tries the full preparation again.
  control.fail_at.clear();
  // The failed attempt left four recorded writes; without this the count below would be 20.
  control.calls.clear();
  EXPECT_TRUE(c.Init("", 10));
  EXPECT_EQ(control.CountOf("SetPaletteEntry"), 16u);
  EXPECT_TRUE(c.IsInitialized());
}

TEST_F(LifecycleTest, InitWithoutADocumentSkipsTheClearing) {
  cad c;
  // With no document there is nothing to clear, and Init must still answer true instead of
  // treating that as a failure.
  control.no_document = true;
  EXPECT_TRUE(c.Init("", 1));
  EXPECT_EQ(control.CountOf("RemoveAll"), 0u);
}

// Separates what belongs to one object from what is shared: the initialized flag is kept per
// object, while both objects' lines land in one entity list.
TEST_F(LifecycleTest, TwoObjectsOnOneThreadShareTheDrawing) {
  cad a, b;
  a.Init("", 1);
  // Both objects are initialized before either draws, because this first Init on b would otherwise
  // clear a line already drawn by a.
  b.Init("", 2);
  a.DrawLine(0, 0, 1, 1, 0, 0, 0);
  b.DrawLine(0, 0, 1, 1, 0, 0, 0);
  EXPECT_EQ(Doc().entities.size(), 2u);
  // Needed for the Init below to be a full one; on an object that is still initialized it would
  // change the scale and leave the two lines in place.
  b.Termina();
  EXPECT_TRUE(a.IsInitialized());
  EXPECT_FALSE(b.IsInitialized());
  b.Init("", 2);  // a full Init on either clears what both drew
  EXPECT_TRUE(Doc().entities.empty());
}

TEST_F(LifecycleTest, TerminaIgnoresItsErrors) {
  cad c;
  c.Init("", 1);
  // The flag must be cleared even though EndDrawing fails. The second Termina then runs on an
  // object that is already closed, with no document to close.
  control.fail.insert("EndDrawing");
  EXPECT_NO_THROW(c.Termina());
  EXPECT_FALSE(c.IsInitialized());
  control.no_document = true;
  EXPECT_NO_THROW(c.Termina());
}

// Runs without the recording control, so the calls go to the thread's own window. The window is
// unloaded before and after each test, since a window left by one test would change what the next
// one finds.
class WindowLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window::UnloadThreadWindow();
    window::headless::ThreadUser().Script({});
  }
  void TearDown() override {
    // Takes back a factory that a test installed, so that it cannot serve the windows of later
    // tests.
    window::SetToolkitFactory(nullptr);
    window::UnloadThreadWindow();
  }
};

TEST_F(WindowLifecycleTest, TerminaWithoutInitCreatesTheWindowHidden) {
  cad c;
  c.Termina();
  EXPECT_TRUE(window::ThreadWindowExists());
  EXPECT_FALSE(c.IsInitialized());
  // The window exists, yet no name was ever shown to the user: it was created and never displayed.
  EXPECT_TRUE(window::headless::ThreadUser().Seen().names_shown.empty());
}

TEST_F(WindowLifecycleTest, SaveWithoutInitShowsTheProposedNameAndAnswersTrue) {
  cad c;
  std::string name = "C:\\out\\panel.dwg";
  EXPECT_TRUE(c.Save(name));
  EXPECT_EQ(window::headless::ThreadUser().Seen().names_shown, (std::vector<std::string>{name}));
  // Save also fits the view to the whole drawing, once.
  EXPECT_EQ(window::ThreadWindow().vdSt().View().zoom_all_count, 1);
}

TEST_F(WindowLifecycleTest, DrawingCallsReachTheWindowsDocument) {
  cad c;
  c.Init("", 10);
  c.DrawLine(0, 0, 100, 50, 0, 0, 0);
  // Compares addresses: the control used by the drawing calls must be the window's own object and
  // not an equal one, or the entity counted next could be in another document.
  EXPECT_EQ(&ThreadDrawingControl(), &window::ThreadWindow().vdSt());
  EXPECT_EQ(window::ThreadWindow().vdSt().Engine().Data().entities.size(), 1u);
  c.Termina();
}

// A toolkit whose window cannot be shown.
class UnshowableToolkit final : public window::Toolkit {
 public:
  // Raises the load event at once, so the window completes its loading and only the later attempt
  // to show it fails.
  void Create(const window::WindowLook&, window::WindowEvents& events) override { events.Form_Load(); }
  void Unload() override {}
  std::int32_t ScreenWidth() override { return 1000; }
  std::int32_t ScreenHeight() override { return 1000; }
  void MoveWindow(const window::TwipsRect&) override {}
  std::int32_t InnerWidth() override { return 1000; }
  std::int32_t InnerHeight() override { return 800; }
  window::TwipsRect ControlRect(window::Control) override { return {}; }
  void MoveControl(window::Control, const window::TwipsRect&) override {}
  std::string NameText() override { return name_; }
  void SetNameText(const std::string& text) override { name_ = text; }
  // The one member that fails, so the error expected from Save can be traced to showing the
  // window.
  void ShowModal() override { Fail("the window cannot be shown"); }
  void Hide() override {}
  void MessageBox(const std::string&) override {}
  void InvalidateDrawing() override {}
  double DefaultFontPoints() override { return 8; }

 private:
  std::string name_;
};

TEST_F(WindowLifecycleTest, AWindowThatCannotBeShownFailsSaveTowardsTheHost) {
  // Has to come before the first use of the window, because the factory matters when the window is
  // created; SetUp has unloaded any earlier one.
  window::SetToolkitFactory([]() -> std::unique_ptr<window::Toolkit> { return std::make_unique<UnshowableToolkit>(); });
  cad c;
  std::string name = "x";
  EXPECT_THROW(c.Save(name), CadError);
  // Init and the drawing calls still trap or skip what fails.
  EXPECT_TRUE(c.Init("", 1));
  EXPECT_NO_THROW(c.DrawLine(0, 0, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace vx::testing

// The attribute protocol every drawing call shares: nearest palette colour, fill pattern of
// a fill style, layer resolution, and steps that fail without reaching the host.
#include "tests/primitives/fixture.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;

class AttributeTest : public DrawingCallTest {};

struct ColorCase {
  std::int32_t color;
  std::int32_t index;
};
const ColorCase kColorCases[] = {
    {0xFFFFFF, 1}, {0x000000, 16}, {0x808080, 8}, {0x0000FF, 4},
    {0x000040, 12},  // as far from black (16) as from dark red (12)
    {0x404040, 8},   // grey (8) rather than black (16)
    {0xA0A0A0, 8},   // grey (8) rather than light grey (9)
    {-1, 16},        // a negative colour splits into (-1, 0, 0): next to black
};

TEST_F(AttributeTest, NearestColorIndexWithTheInitPaletteAndTiesToTheLowerIndex) {
  Start(1);
  for (const auto& k : kColorCases) {
    Doc().entities.clear();
    control.calls.clear();
    c.DrawLine(0, 0, 1, 1, k.color, 0, 0);
    EXPECT_EQ(Only().color, k.index) << std::hex << k.color;
    // The palette is read back from the control on every call, entries 1 to 16 in order.
    std::vector<std::string> expected;
    for (int i = 1; i <= 16; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(control.ArgsOf("PaletteEntry"), expected);
  }
}

TEST_F(AttributeTest, NearestColorReadsThePaletteAsItIsNow) {
  Start(1);
  std::int16_t r = 10, g = 20, b = 30;
  control.engine.SetPaletteEntry(r, g, b, 16);  // entry 16 is no longer black
  c.DrawLine(0, 0, 1, 1, 0x1E140A, 0, 0);
  EXPECT_EQ(Only().color, 16);
}

// Our engine's palette is read in place rather than through the interface: the same colours
// come out, and a palette changed in between counts.
TEST(NearestColorInPlace, TheEnginesOwnReadsGiveTheSameIndices) {
  drawing::EngineControl engine;
  ScopedControl scoped{engine};
  cad c;
  ASSERT_TRUE(c.Init("", 1));
  std::vector<drawing::Entity>& entities = engine.Engine().Data().entities;
  for (const auto& k : kColorCases) {
    entities.clear();
    c.DrawLine(0, 0, 1, 1, k.color, 0, 0);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].color, k.index) << std::hex << k.color;
  }
  std::int16_t r = 10, g = 20, b = 30;
  engine.SetPaletteEntry(r, g, b, 16);
  entities.clear();
  c.DrawLine(0, 0, 1, 1, 0x1E140A, 0, 0);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].color, 16);
}

TEST_F(AttributeTest, FillStyleGivesFillColourAndPattern) {
  const struct {
    std::int32_t stile, fill_color, pattern;
  } cases[] = {
      {0, 4, 1}, {1, 1, 7}, {2, 1, 5}, {3, 1, 2}, {4, 1, 3}, {5, 1, 4}, {6, 1, 1}, {9, 1, 1}, {-1, 1, 1},
  };
  Start(1);
  for (const auto& k : cases) {
    Doc().entities.clear();
    c.FillPolygon(RealArray::Of({0, 0, 100, 0, 100, 50}), 0x0000FF, k.stile);
    EXPECT_EQ(Only().color, 4) << k.stile;
    EXPECT_EQ(Only().fill_color, k.fill_color) << k.stile;
    EXPECT_EQ(Only().fill_pattern, k.pattern) << k.stile;
  }
}

TEST_F(AttributeTest, SetCurrentLayerStoresACopyAndAnswersFalse) {
  std::string name = "Holes";
  EXPECT_FALSE(c.SetCurrentLayer(name));
  EXPECT_EQ(c.CurrentLayerName(), "Holes");
  name = "changed";
  EXPECT_EQ(c.CurrentLayerName(), "Holes");
  std::string empty;
  EXPECT_FALSE(c.SetCurrentLayer(empty));
  EXPECT_EQ(control.calls.size(), 0u);  // no layer is looked up or made here
}

TEST_F(AttributeTest, ANewLayerIsCreatedByTheFirstDrawingCallOnly) {
  Start(1);
  UseLayer("Holes");
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  c.DrawLine(0, 0, 2, 2, 0, 0, 0);
  ASSERT_EQ(Doc().layers.size(), 2u);
  EXPECT_EQ(Doc().layers[1].name, "Holes");
  EXPECT_EQ(control.CountOf("AddLayer"), 1u);
  EXPECT_EQ(control.CountOf("FindLayer"), 2u);  // looked up anew on every call
  for (const auto& e : Doc().entities) EXPECT_EQ(Doc().LayerNameOf(e), "Holes");
  EXPECT_EQ(control.ArgsOf("SetEntityLayer"), (std::vector<std::string>{"Holes", "Holes"}));
}

TEST_F(AttributeTest, AnEmptyLayerNameCreatesNoLayerAndLeavesTheDefaultLayer) {
  Start(1);
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  EXPECT_EQ(control.CountOf("AddLayer"), 0u);
  EXPECT_EQ(control.CountOf("SetEntityLayer"), 0u);  // the engine has no layer named ""
  EXPECT_EQ(Doc().layers.size(), 1u);
  EXPECT_EQ(Doc().LayerNameOf(Only()), "0");
}

TEST_F(AttributeTest, TheLayerIsCreatedEvenWhenTheEntityCannotBeMade) {
  Start(1);
  UseLayer("Ghost");
  control.fail.insert("AddRectangle");
  c.DrawRectangle(0, 0, 10, 10, 0, 0, 0);
  EXPECT_EQ(Doc().entities.size(), 0u);
  ASSERT_EQ(Doc().layers.size(), 2u);
  EXPECT_EQ(Doc().layers[1].name, "Ghost");
  // Every later step fails on the missing entity without calling the document.
  EXPECT_THAT(control.Ops(), ElementsAre("ActiveDocument", "FindLayer", "ActiveDocument", "AddLayer",
                                         "ActiveDocument", "AddRectangle", "ActiveDocument", "LayerName"));
}

TEST_F(AttributeTest, AFailedLayerStepLeavesTheEntityOnTheDefaultLayer) {
  Start(1);
  UseLayer("Holes");
  control.fail.insert("FindLayer");  // a failed lookup counts as no layer found
  control.fail.insert("AddLayer");
  c.DrawLine(0, 0, 1, 1, 0xFF, 2, 3);
  EXPECT_EQ(Doc().LayerNameOf(Only()), "0");
  EXPECT_EQ(Only().color, 4);  // the later steps still run
  EXPECT_EQ(Only().line_style, 2);
  EXPECT_TRUE(Only().committed);
}

TEST_F(AttributeTest, AFailedStepIsSkippedAndTheCallGoesOn) {
  const char* failing[] = {"PaletteEntry", "SetColor", "SetLineStyle", "SetPenWidth", "LayerName"};
  for (const char* op : failing) {
    Doc().entities.clear();
    Start(1);
    UseLayer("L");
    control.fail = {op};
    EXPECT_NO_THROW(c.DrawLine(0, 0, 10, 10, 0xFF, 2, 3)) << op;
    const auto& e = Only();
    EXPECT_EQ(e.color, std::string(op) == "PaletteEntry" || std::string(op) == "SetColor"
                           ? drawing::kColorByLayer : 4) << op;
    EXPECT_EQ(e.line_style, std::string(op) == "SetLineStyle" ? 0 : 2) << op;
    EXPECT_EQ(e.pen_width, std::string(op) == "SetPenWidth" ? 0 : 3) << op;
    EXPECT_EQ(Doc().LayerNameOf(e), std::string(op) == "LayerName" ? "0" : "L") << op;
    EXPECT_TRUE(e.committed) << op;
    EXPECT_EQ(control.Ops().back(), "Update") << op;
  }
}

// Whatever document operation fails, no drawing call lets the failure reach the host, and
// the entity (when it could be made) is still committed last.
TEST_F(AttributeTest, NoFailingOperationReachesTheHost) {
  const char* operations[] = {"ActiveDocument", "FindLayer", "AddLayer", "LayerName", "SetEntityLayer",
                              "PaletteEntry", "SetColor", "Color", "SetLineStyle", "SetPenWidth",
                              "SetFillColor", "SetFillPattern", "Rotate", "SetTextRotation"};
  Start(1);
  UseLayer("L");
  for (const auto& k : EveryDrawingCall()) {
    for (const char* op : operations) {
      Doc().entities.clear();
      control.calls.clear();
      control.fail = {op};
      EXPECT_NO_THROW(k.call(c)) << k.name << " with " << op << " failing";
      if (std::string(op) != "ActiveDocument") {
        ASSERT_EQ(Doc().entities.size(), 1u) << k.name << " with " << op << " failing";
        EXPECT_TRUE(Doc().entities[0].committed) << k.name << " with " << op << " failing";
        EXPECT_EQ(control.Ops().back(), "Update") << k.name << " with " << op << " failing";
      }
    }
    control.fail = {"ActiveDocument", "PaletteEntry", "Update", "AddLine", "AddRectangle"};
    EXPECT_NO_THROW(k.call(c)) << k.name;
  }
  control.fail.clear();
}

TEST_F(AttributeTest, APaletteReadFailureStopsTheSearchAtThatEntry) {
  Start(1);
  control.fail_at["PaletteEntry"] = 3;
  c.DrawLine(0, 0, 1, 1, 0, 0, 0);
  EXPECT_EQ(control.CountOf("PaletteEntry"), 3u);
  EXPECT_EQ(control.CountOf("SetColor"), 0u);
  EXPECT_EQ(Only().color, drawing::kColorByLayer);
}

TEST_F(AttributeTest, NoActiveDocumentFailsEveryDocumentStepQuietly) {
  Start(1);
  control.no_document = true;
  UseLayer("L");
  EXPECT_NO_THROW(c.DrawLine(0, 0, 1, 1, 0, 0, 0));
  EXPECT_NO_THROW(c.DrawString2("x", 0, 0, 1, 0, 0));
  EXPECT_EQ(Doc().entities.size(), 0u);
}

}  // namespace
}  // namespace vx::testing

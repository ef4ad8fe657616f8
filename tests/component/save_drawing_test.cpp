// SaveDrawing, the C++ host's save of the thread's drawing without the preview, and the const
// overloads of the COM-shaped calls, on the thread's own drawing engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/cad.h"
#include "drawing/files/files.h"
#include "window/frm_cad.h"

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// Returns at most the first n bytes. Binary mode keeps the CR LF of a DXF head as it stands, and
// cutting to gcount() makes a short file give a short string and an unopened one an empty string,
// so the caller's comparison fails instead of matching padding.
std::string Head(const fs::path& file, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string text(n, '\0');
  in.read(text.data(), static_cast<std::streamsize>(n));
  return text.substr(0, static_cast<std::size_t>(in.gcount()));
}

class SaveDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier run with the same process id may have left, so a test can't read an
    // old file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    drawing.Init("", 1.0f);
  }
  void TearDown() override {
    drawing.Termina();
    fs::remove_all(dir);
  }
  // The process id keeps test processes that run side by side out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vx_save_drawing_" + std::to_string(::getpid()));
  cad drawing;
};

TEST_F(SaveDrawingTest, WritesTheFormatOfTheNameAndTheVersionOfTheOptions) {
  drawing.SetCurrentLayer("Outline");  // a literal: the const overload
  drawing.DrawLine(0, 0, 100, 50, 0x0000FF, 0, 1);
  drawing.DrawString("Panel", 10, 60, nullptr, 0.0, 0);  // a null font, not handed back
  // The extension picks the format, in either case. Without options a DWG is written as AC1015;
  // the DXF head shows only the format, not its version.
  const struct {
    std::string name;
    std::optional<drawing::DwgVersion> version;
    std::string head;
  } cases[] = {
      {"default.dwg", std::nullopt, "AC1015"},
      {"r2018.dwg", drawing::DwgVersion::R2018, "AC1032"},
      {"panel.DXF", drawing::DwgVersion::R2018, "  0\r\nSECTION"},
  };
  // One drawing is saved three times, so a save must leave its entities and layer in place for the
  // next.
  for (const auto& c : cases) {
    const std::string file = (dir / c.name).string();
    const drawing::FileResult saved =
        c.version ? drawing.SaveDrawing(file, drawing::SaveOptions{*c.version}) : drawing.SaveDrawing(file);
    EXPECT_TRUE(saved.ok) << c.name << ": " << saved.message;
    EXPECT_TRUE(saved.warnings.empty()) << c.name;
    EXPECT_EQ(Head(file, c.head.size()), c.head) << c.name;
    drawing::Document back;
    ASSERT_TRUE(drawing::OpenFile(back, file).ok) << c.name;
    // The line and the text. ASSERT stops here on a wrong count, before entities[0] is read.
    ASSERT_EQ(back.entities.size(), 2u) << c.name;
    EXPECT_EQ(back.LayerNameOf(back.entities[0]), "Outline") << c.name;
  }
}

TEST_F(SaveDrawingTest, ReturnsTheWarningsOfTheSave) {
  drawing.DrawLine(0, 0, 1, 1, 0, 0, 1);
  drawing::Document& doc = window::ThreadWindow().vdSt().Engine().Data();
  // Put straight into the engine's document, an entity that the save can't write and reports under
  // its text, LIGHT.
  doc.entities.push_back(drawing::Entity{drawing::OtherGeom{doc.AddText("LIGHT")}});
  const drawing::FileResult saved = drawing.SaveDrawing((dir / "light.dwg").string());
  EXPECT_TRUE(saved.ok) << saved.message;
  // The skipped entity is a warning, not a failure; the line drawn before it adds none.
  EXPECT_EQ(saved.warnings, std::vector<std::string>{"1 entity not written: LIGHT 1"});
}

TEST_F(SaveDrawingTest, AFailedSaveNamesTheFileAndTheReasonAndLeavesNothing) {
  drawing.DrawLine(0, 0, 1, 1, 0, 0, 1);
  // SetUp makes only dir, so the parent directory of this file doesn't exist, and the save must
  // not create it.
  const std::string file = (dir / "missing" / "x.dwg").string();
  const drawing::FileResult saved = drawing.SaveDrawing(file);
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find(file), std::string::npos) << saved.message;
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(ConstOverloads, BehaveAsTheReferenceForms) {
  cad c;
  // Const, so it can't bind to a non-const reference and selects the const overload; the temporary
  // string below does the same.
  const std::string layer = "Doors";
  c.SetCurrentLayer(layer);
  EXPECT_EQ(c.CurrentLayerName(), "Doors");
  EXPECT_FALSE(c.SetCurrentLayer(std::string("Other")));  // false always, as the COM call
  EXPECT_EQ(c.CurrentLayerName(), "Other");
  // The reference form hands the window's font back for a null one; the const form keeps
  // the caller's null.
  c.Init("", 1.0f);
  std::shared_ptr<FontObject> font;
  c.DrawString("a", 0, 0, font, 0.0, 0);
  EXPECT_NE(font, nullptr);
  const std::shared_ptr<FontObject> none;
  c.DrawString("b", 0, 0, none, 0.0, 0);
  EXPECT_EQ(none, nullptr);
  c.Termina();
}

}  // namespace
}  // namespace vx::testing

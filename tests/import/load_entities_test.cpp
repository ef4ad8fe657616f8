// LoadEntities with a recording loader: small DXF fixtures for each rule of the walk, and a
// real DWG file of the corpus.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "component/cad.h"
#include "core/error.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/files/files.h"
#include "drawing/render/view.h"
#include "tests/support/recording_control.h"
#include "tests/support/corpus.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// One loader call as received: the call name, the layer and the values (an int16 start angle
// marked by `int_start`).
struct Received {
  std::string call, layer;
  std::vector<float> args;
  bool int_start = false;
};

class RecordingLoader final : public Loader {
 public:
  std::vector<Received> calls;
  std::string fail_on;  // a call that raises an error

  void Clear() override { Note(Received{"Clear", "", {}}); }
  void AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) override {
    Note(Received{"AddLine", layer, {x1, y1, x2, y2}});
  }
  void AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start, float end) override {
    bool is_int = std::holds_alternative<std::int16_t>(start);
    float s = is_int ? static_cast<float>(std::get<std::int16_t>(start)) : std::get<float>(start);
    Note(Received{"AddArc", layer, {cx, cy, radius, s, end}, is_int});
  }

 private:
  void Note(Received r) {
    calls.push_back(r);
    if (r.call == fail_on) Fail("loader error");
  }
};

// A DXF file of the given ENTITIES (and BLOCKS) section bodies.
std::string Fixture(const std::string& entities, const std::string& blocks = "") {
  static int n = 0;
  // ctest runs the tests of this program in parallel processes: the process id keeps their
  // fixture files apart.
  fs::path p = fs::temp_directory_path() /
               ("vx_import_" + std::to_string(::getpid()) + "_" + std::to_string(++n) + ".dxf");
  std::ofstream out(p);
  if (!blocks.empty()) out << "0\nSECTION\n2\nBLOCKS\n" << blocks << "0\nENDSEC\n";
  out << "0\nSECTION\n2\nENTITIES\n" << entities << "0\nENDSEC\n0\nEOF\n";
  return p.string();
}

std::string Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
  return "0\nLINE\n8\n" + std::string(layer) + "\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) +
         "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

std::string Ellipse(double rotation, double ratio, double start, double end) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "0\nELLIPSE\n8\nE\n10\n0\n20\n0\n11\n%.17g\n21\n%.17g\n40\n%.17g\n41\n%.17g\n42\n%.17g\n",
                4 * std::cos(rotation), 4 * std::sin(rotation), ratio, start, end);
  return buf;
}

std::string LwPolyline(const std::vector<std::pair<double, double>>& pts, bool closed, double first_bulge = 0) {
  std::string s = "0\nLWPOLYLINE\n100\nAcDbEntity\n8\nP\n100\nAcDbPolyline\n90\n" + std::to_string(pts.size()) +
                  "\n70\n" + (closed ? "1" : "0") + "\n";
  for (std::size_t i = 0; i < pts.size(); ++i) {
    s += "10\n" + std::to_string(pts[i].first) + "\n20\n" + std::to_string(pts[i].second) + "\n";
    if (i == 0 && first_bulge != 0) s += "42\n" + std::to_string(first_bulge) + "\n";
  }
  return s;
}

class LoadEntitiesTest : public ::testing::Test {
 protected:
  testing::RecordingControl control;
  testing::ScopedControl scoped{control};
  RecordingLoader loader;
  cad c;

  std::vector<Received> Load(const std::string& file, bool expect = true) {
    EXPECT_EQ(c.LoadEntities(file, &loader), expect) << control.engine.Engine().LastFileMessage();
    return loader.calls;
  }
};

TEST_F(LoadEntitiesTest, FileThatCannotBeOpenedTouchesNoLoader) {
  auto calls = Load("/nonexistent/drawing.dwg", false);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LoadEntitiesTest, LineWithYNegatedToMinusZero) {
  auto calls = Load(Fixture(Line(0, 0, 10, 5)));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].call, "Clear");
  EXPECT_EQ(calls[1].call, "AddLine");
  EXPECT_EQ(calls[1].layer, "0");
  EXPECT_EQ(calls[1].args, (std::vector<float>{0, -0.0f, 10, -5}));
  EXPECT_TRUE(std::signbit(calls[1].args[1]));
}

TEST_F(LoadEntitiesTest, CirclesArcsAndEllipses) {
  const double pi = std::numbers::pi;
  std::string body = "0\nCIRCLE\n8\nC\n10\n1\n20\n2\n40\n5\n" +
                     std::string("0\nARC\n8\nA\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n") + Ellipse(0.7, 0.5, 0, 2 * pi) +
                     Ellipse(0.25, 0.5, 0.5, 1.5) + Ellipse(0, 0.5, 0, 2 * pi - 0.005);
  auto calls = Load(Fixture(body));
  ASSERT_EQ(calls.size(), 1u + 2 + 1 + 2 + 1 + 2);
  const float kPi = 3.1415927f, kTwoPi = 6.2831855f;
  // Circle: two half arcs, the first starting at the 16-bit integer 0.
  EXPECT_EQ(calls[1].args, (std::vector<float>{1, -2, 5, 0, kPi}));
  EXPECT_TRUE(calls[1].int_start);
  EXPECT_EQ(calls[2].args, (std::vector<float>{1, -2, 5, kPi, kTwoPi}));
  EXPECT_FALSE(calls[2].int_start);
  // Arc 0..90 degrees: mirrored to (-pi/2, -0).
  EXPECT_EQ(calls[3].args[3], -static_cast<float>(pi / 2));
  EXPECT_EQ(calls[3].args[4], -0.0f);
  EXPECT_TRUE(std::signbit(calls[3].args[4]));
  // Full ellipse of semi-axes 4 and 2: two half arcs of the mean radius 3.
  EXPECT_EQ(calls[4].args[2], 3.0f);
  EXPECT_EQ(calls[4].args[4], kPi);
  EXPECT_EQ(calls[5].args[3], kPi);
  // Elliptical arc 0.5..1.5 turned by 0.25: one arc from -1.75 to -0.75.
  EXPECT_EQ(calls[6].args[3], -1.75f);
  EXPECT_EQ(calls[6].args[4], -0.75f);
  // A span within 0.01 of a full turn counts as full.
  EXPECT_TRUE(calls[7].int_start);
  EXPECT_EQ(calls[8].args[4], kTwoPi);
}

TEST_F(LoadEntitiesTest, PolylinesAsSegmentsAndClosedOnesWithTheirClosingSegment) {
  std::string body = LwPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false) + LwPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
  auto calls = Load(Fixture(body));
  ASSERT_EQ(calls.size(), 1u + 3 + 4);
  EXPECT_EQ(calls[7].args, (std::vector<float>{0, -1, 0, -0.0f}));
}

TEST_F(LoadEntitiesTest, OtherKindsGiveNoCalls) {
  std::string body = "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nhi\n0\nPOINT\n8\n0\n10\n1\n20\n1\n"
                     "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n";
  auto calls = Load(Fixture(body));
  ASSERT_EQ(calls.size(), 1u);
}

TEST_F(LoadEntitiesTest, InsertsAndBulgesAreExpandedBeforeTheWalk) {
  std::string block = "0\nBLOCK\n8\n0\n2\nBX\n70\n0\n10\n0\n20\n0\n" + Line(0, 0, 1, 0) + "0\nENDBLK\n8\n0\n";
  std::string body = "0\nINSERT\n8\nIns\n2\nBX\n10\n5\n20\n5\n" + LwPolyline({{0, 0}, {2, 0}, {2, 2}}, false, 1.0);
  auto calls = Load(Fixture(body, block));
  ASSERT_EQ(calls.size(), 1u + 1 + 2);
  // The insert's part comes first (it is appended first), on the insert's layer.
  EXPECT_EQ(calls[1].call, "AddLine");
  EXPECT_EQ(calls[1].layer, "Ins");
  EXPECT_EQ(calls[1].args, (std::vector<float>{5, -5, 6, -5}));
  // The bulged segment is an arc, the straight one a line.
  EXPECT_EQ(calls[2].call, "AddArc");
  EXPECT_EQ(calls[2].args[2], 1.0f);
  EXPECT_EQ(calls[3].call, "AddLine");
}

// An insert that passes a limit of the expansion is cut there with a warning, and the
// composites after it are expanded as usual (here with a parts limit of 1000, so that the
// test is quick; the defaults are 5,000,000 parts and 20,000,000 steps).
TEST_F(LoadEntitiesTest, AnOversizedInsertIsCutAndTheCompositesAfterItStillArrive) {
  std::string self = "0\nBLOCK\n8\n0\n2\nSELF\n70\n0\n10\n0\n20\n0\n";
  for (int i = 0; i < 3; ++i) self += "0\nINSERT\n8\n0\n2\nSELF\n10\n" + std::to_string(i) + "\n20\n1\n";
  self += Line(0, 0, 1, 0) + "0\nENDBLK\n8\n0\n";
  const std::string small = "0\nBLOCK\n8\n0\n2\nSMALL\n70\n0\n10\n0\n20\n0\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n0\nENDBLK\n8\n0\n";
  const std::string body = "0\nINSERT\n8\nBIG\n2\nSELF\n10\n0\n20\n0\n0\nINSERT\n8\nS\n2\nSMALL\n10\n50\n20\n0\n" +
                           LwPolyline({{0, 0}, {2, 0}, {2, 2}}, false, 1.0) + Line(7, 7, 8, 8);
  control.engine.Engine().Limits().parts = 1000;
  auto calls = Load(Fixture(body, self + small));
  ASSERT_EQ(calls.size(), 1u + 1 + 1000 + 2 + 2);
  EXPECT_EQ(calls[1].args, (std::vector<float>{7, -7, 8, -8}));  // the plain line
  EXPECT_EQ(calls[1002].call, "AddArc");                          // the small insert's circle
  EXPECT_EQ(calls[1002].layer, "S");
  EXPECT_EQ(calls[1004].call, "AddArc");                          // the bulged polyline
  EXPECT_EQ(calls[1005].call, "AddLine");
  const auto& warnings = control.engine.Engine().ExpansionWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "entity 0 (insert of block \"SELF\") is cut short: it makes more than 1000 parts");
}

TEST_F(LoadEntitiesTest, ErrorEndsTheWalkAndKeepsWhatWasPassed) {
  loader.fail_on = "AddArc";
  auto calls = Load(Fixture(Line(0, 0, 1, 1) + "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n" + Line(2, 2, 3, 3)), false);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].call, "AddArc");
  // No loader at all: the open succeeds, then the first call fails.
  EXPECT_FALSE(c.LoadEntities(Fixture(Line(0, 0, 1, 1)), nullptr));
}

// A file opened by LoadEntities and drawn on afterwards: the file's entities keep the
// standard colours they had, the drawing calls' colours map through the palette as Init set
// it (white is entry 1, dark yellow entry 10), on screen and in the saved file.
TEST_F(LoadEntitiesTest, ColoursAfterAnOpenStayTheFilesAndTheDrawingCallsMapThroughInitsPalette) {
  const std::string layers = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nGREEN\n70\n0\n62\n3\n"
                             "0\nENDTAB\n0\nENDSEC\n";
  const std::string file = Fixture(Line(0, 0, 1, 0) + "62\n1\n" + Line(0, 1, 1, 1) + "62\n9\n" + Line(0, 2, 1, 2, "GREEN"));
  {
    // The tables section goes before the entities.
    std::ifstream in(file);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(file) << layers << body;
  }
  c.Init("", 1.0f);
  ASSERT_TRUE(c.LoadEntities(file, &loader));
  c.DrawLine(0, -30, 10, -30, 0xFFFFFF, 0, 0);  // white
  c.DrawLine(0, -40, 10, -40, 0x008080, 0, 0);  // dark yellow, RGB(128, 128, 0)
  drawing::EngineDocument& doc = control.engine.Engine();
  ASSERT_EQ(doc.Data().entities.size(), 5u);

  // On screen: red, light grey, the layer's green, white, dark yellow.
  drawing::ViewOptions o;
  o.background = 0x202020;
  drawing::ViewPrimitives v = drawing::MakeView(doc.Data(), o);
  ASSERT_EQ(v.polylines.size(), 5u);
  const std::int32_t shown[] = {0x0000FF, 0xC0C0C0, 0x00FF00, 0xFFFFFF, 0x008080};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v.polylines[static_cast<std::size_t>(i)].pen.rgb, shown[i]) << i;

  // Saved: the file's indices as they were, the drawing calls' colours as their nearest
  // standard indices (255 is white, 56 is RGB(127, 127, 0)).
  const fs::path saved = fs::temp_directory_path() / ("vx_import_colours_" + std::to_string(::getpid()) + ".dwg");
  ASSERT_TRUE(doc.Save(saved.string(), drawing::kFormatDwg)) << doc.LastFileMessage();
  drawing::Document back;
  ASSERT_TRUE(drawing::OpenFile(back, saved.string()).ok);
  fs::remove(saved);
  ASSERT_EQ(back.entities.size(), 5u);
  const std::int32_t written[] = {1, 9, drawing::kColorByLayer, 255, 56};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back.entities[static_cast<std::size_t>(i)].color, written[i]) << i;
  EXPECT_EQ(back.layers.at(static_cast<std::size_t>(back.FindLayer("GREEN"))).color, 3);
}

// A drawing opened by LoadEntities and drawn on: the file's entities keep their handles in
// the saved file (every DWG version and DXF), each composite once (its expansion's parts take
// none), and the host's lines get handles of their own above every handle of the file.
TEST_F(LoadEntitiesTest, HostEntitiesDrawnAfterTheOpenGetNewHandlesAboveTheFilesOwn) {
  const std::string file = testing::CorpusFile("AC1015/libredwg__example_2000.dwg").string();
  drawing::Document read;
  ASSERT_TRUE(drawing::OpenFile(read, file).ok);
  ASSERT_TRUE(c.LoadEntities(file, &loader));
  c.DrawLine(0, 0, 10, 0, 0xFFFFFF, 0, 0);
  c.DrawLine(0, 1, 10, 1, 0xFFFFFF, 0, 0);
  const drawing::Document& doc = control.engine.Engine().Data();
  const std::set<drawing::FileHandle> of_file(read.file_handles.entities.begin(), read.file_handles.entities.end());
  std::vector<std::pair<std::string, std::string>> saves;
  for (const drawing::dwg::WrittenVersion& v : drawing::dwg::kWrittenVersions)
    saves.emplace_back(std::string(v.year),
                       drawing::FileBytes(doc, drawing::FileFormat::kDwg, drawing::SaveOptions{v.version}));
  saves.emplace_back("dxf", drawing::FileBytes(doc, drawing::FileFormat::kDxf));
  for (const auto& [what, bytes] : saves) {
    SCOPED_TRACE(what);
    drawing::Document back;
    ASSERT_TRUE(drawing::OpenBytes(back, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, what).ok);
    const std::vector<drawing::FileHandle>& h = back.file_handles.entities;
    ASSERT_GE(h.size(), 2u);
    // Every entity read back but the two lines is one of the file's, with its handle.
    for (std::size_t i = 0; i + 2 < h.size(); ++i) EXPECT_TRUE(of_file.count(h[i])) << i;
    EXPECT_EQ(h.size() - 2, std::set<drawing::FileHandle>(h.begin(), h.end() - 2).size()) << "a handle twice";
    for (const drawing::FileHandle line : {h[h.size() - 2], h.back()}) {
      EXPECT_GE(line, read.file_handles.seed);
      EXPECT_FALSE(of_file.count(line));
    }
    EXPECT_NE(h[h.size() - 2], h.back());
    EXPECT_GT(back.file_handles.seed, *std::max_element(h.begin(), h.end()));
  }
}

TEST_F(LoadEntitiesTest, ScaleFactorIsOneAfterwards) {
  c.Init("", 10.0f);
  Load(Fixture(Line(0, 0, 1, 1)));
  EXPECT_EQ(c.Scale(), 1.0f);
  EXPECT_TRUE(c.IsInitialized());
}

TEST_F(LoadEntitiesTest, RealDwgFile) {
  auto calls = Load(testing::CorpusFile("AC1015/libredwg__sample_2000.dwg").string());
  // Circle (2 arcs), text (none), closed outline (4 lines), 3 lines.
  ASSERT_EQ(calls.size(), 1u + 2 + 4 + 3);
  EXPECT_EQ(calls[1].layer, "Tavolo 1");
  EXPECT_EQ(calls[1].args[2], 20.0f);
  EXPECT_EQ(calls[1].args[0], static_cast<float>(199.6812627452187));
  EXPECT_EQ(calls[1].args[1], -static_cast<float>(24.695759123913035));
  EXPECT_EQ(calls[6].args[2], calls[3].args[0]);  // the outline closes on its first vertex
  EXPECT_EQ(calls[9].layer, "0");
}

// Every real file of R13 to 2018 imports completely, its inserts expanded, with finite values.
TEST_F(LoadEntitiesTest, EveryCorpusFileImports) {
  for (const fs::path& f :
       testing::CorpusFiles({"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"})) {
    loader.calls.clear();
    ASSERT_TRUE(c.LoadEntities(f.string(), &loader)) << f;
    ASSERT_FALSE(loader.calls.empty());
    EXPECT_EQ(loader.calls[0].call, "Clear");
    for (const Received& r : loader.calls)
      for (float x : r.args) EXPECT_TRUE(std::isfinite(x)) << f << " " << r.call;
  }
  // The R13 example: its 12 inserts add the lines of their blocks to those of model space.
  loader.calls.clear();
  ASSERT_TRUE(c.LoadEntities(testing::CorpusFile("AC1012/libredwg__example_r13.dwg").string(), &loader));
  EXPECT_GT(loader.calls.size(), 100u);
}

// The same drawing saved as 2000 and as 2004, 2007, 2010, 2013 and 2018 reaches the loader alike.
TEST_F(LoadEntitiesTest, LaterSavesOfADrawingImportAsIts2000Save) {
  auto received = [&](const char* file) {
    loader.calls.clear();
    EXPECT_TRUE(c.LoadEntities(testing::CorpusFile(file).string(), &loader)) << file;
    std::vector<std::string> lines;
    for (const Received& r : loader.calls) {
      std::string line = r.call + " " + r.layer;
      for (float x : r.args) line += " " + std::to_string(x);
      lines.push_back(line);
    }
    return lines;
  };
  const auto reference = received("AC1015/libredwg__example_2000.dwg");
  ASSERT_GT(reference.size(), 1000u);
  for (const char* later : {"AC1018/libredwg__example_2004.dwg", "AC1021/libredwg__example_2007.dwg",
                            "AC1024/libredwg__example_2010.dwg", "AC1027/libredwg__example_2013.dwg",
                            "AC1032/libredwg__example_2018.dwg"})
    EXPECT_EQ(received(later), reference) << later;
}

}  // namespace
}  // namespace vx

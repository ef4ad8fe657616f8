// vextrane render: pictures of files the readers open, and its answers to bad usage.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Runs the built command line program in a shell and judges it by its exit code and the files it
// writes. Each test asks Temp for paths in a directory named after the process and removes that
// directory at the end. The build supplies the source directory and program path as macros.
const std::string kFixture = std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/small.dxf";

int RunRender(const std::string& args) {
  // Under the leak checker, fontconfig's caches (reached through Cairo) are no leaks of ours.
  std::string command = "LSAN_OPTIONS=suppressions=" + std::string(VX_SOURCE_DIR) +
                        "/tests/sanitizers/lsan.supp " + std::string(VX_CLI) + " render " + args + " 2>/dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path Temp(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("vx_render_cli_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// Width and height from a PNG file's header chunk.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  // A PNG has 8 signature bytes, then the first chunk's length and type, so width starts at byte
  // 16 and height at 20. A file shorter than 24 bytes fails the read and yields {0, 0}.
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RenderCommand, WritesPngSvgAndPdfPicturesOfTheRequestedSize) {
  fs::path png = Temp("small.png"), svg = Temp("small.svg"), pdf = Temp("small.pdf");
  ASSERT_EQ(RunRender(kFixture + " -o " + png.string() + " --size 320x200 --background black"), 0);
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{320, 200}));
  ASSERT_EQ(RunRender(kFixture + " -o " + svg.string()), 0);
  std::string text = Read(svg);
  EXPECT_NE(text.find("width=\"1600\" height=\"1200\""), std::string::npos);
  EXPECT_NE(text.find(">Vextrane</text>"), std::string::npos);
  // No temporary of either picture is left beside it.
  for (const fs::directory_entry& e : fs::directory_iterator(png.parent_path()))
    if (e.path() != png && e.path() != svg) {
      EXPECT_EQ(e.path().filename().string().find("small."), std::string::npos) << e.path();
    }
  // A PDF page of the picture's size at 96 pixels to the inch (pdfinfo and poppler's drawing
  // of it check the rest: tests/render/pdf), also to standard output by --format.
  ASSERT_EQ(RunRender(kFixture + " --size 320x200 -o - --format pdf > " + pdf.string()), 0);
  text = Read(pdf);
  EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
  EXPECT_NE(text.find("/MediaBox [ 0 0 240 150 ]"), std::string::npos);
  EXPECT_NE(text.find("%%EOF"), std::string::npos);
  fs::remove_all(png.parent_path());
}

// The address space a picture of a hostile file may take. The sanitizer build reserves far
// more address space than it uses, so there only the resident peak is checked.
// Its resident peak also holds the sanitizer's shadow memory and its quarantine of freed
// blocks, so the bound there is wider; unbounded expansion would still take gigabytes.
constexpr rlim_t kAddressSpaceLimit = 256u << 20;
// A PDF page records every part drawn on it (Cairo's objects, many small blocks): under the
// sanitizer each of them carries its red zones and shadow, which about triples its share.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
constexpr long kMostResidentKb = 400 * 1024;
constexpr long kMostResidentPdfKb = 640 * 1024;
#else
constexpr bool kLimitAddressSpace = true;
constexpr long kMostResidentKb = 200 * 1024;
constexpr long kMostResidentPdfKb = kMostResidentKb;
#endif

struct Outcome {
  int exit_code = -1;
  long peak_kb = 0;  // resident peak of the command
  std::string errors;
};

// Runs a vextrane command line under the memory limit, with its messages.
Outcome RunLimited(const std::string& args) {
  fs::path errors = Temp("errors.txt");
  // The sanitizer's quarantine of freed blocks (256 MB by default) is kept small: the peak is
  // to show what the picture holds, not what the sanitizer keeps back.
  std::string command = "ASAN_OPTIONS=quarantine_size_mb=8 LSAN_OPTIONS=suppressions=" + std::string(VX_SOURCE_DIR) +
                        "/tests/sanitizers/lsan.supp exec " +
                        std::string(VX_CLI) + " " + args + " 2>" + errors.string();
  Outcome run;
  pid_t child = fork();
  if (child == 0) {
    if (kLimitAddressSpace) {
      rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.peak_kb = usage.ru_maxrss;
  run.errors = Read(errors);
  return run;
}

// A 5 KB DWG with a MINSERT of 32767 x 32767 cells, a block that inserts itself ten times:
// billions of parts. The picture shows the parts up to the cap, in bounded memory, and says so.
TEST(RenderCommand, PicturesOfHostileFilesStayWithinBoundedMemory) {
  const std::string fixtures = std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/";
  fs::path minsert = Temp("minsert.dwg");
  ASSERT_EQ(RunLimited("convert " + fixtures + "minsert_32767.dxf " + minsert.string()).exit_code, 0);
  EXPECT_LT(fs::file_size(minsert), 8000u + 34000u);  // the drawing and its preview picture
  for (const std::string& file : {minsert.string(), fixtures + "self_insert.dxf"}) {
    SCOPED_TRACE(file);
    fs::path png = Temp("hostile.png");
    Outcome run = RunLimited("render " + file + " -o " + png.string() + " --size 400x300");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(PngSize(png), (std::pair<int, int>{400, 300}));
    EXPECT_LT(run.peak_kb, kMostResidentKb);
    EXPECT_NE(run.errors.find("expand beyond 5000000 parts; the picture shows the parts up to that limit"),
              std::string::npos)
        << run.errors;
  }
  // A PDF records every part it draws: the cap on parts bounds it too.
  Outcome pdf = RunLimited("render " + minsert.string() + " -o " + Temp("hostile.pdf").string() + " --size 400x300");
  EXPECT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_LT(pdf.peak_kb, kMostResidentPdfKb);
  fs::remove_all(minsert.parent_path());
}

// Texts that are no valid UTF-8 or hold a noncharacter are drawn with replacement characters.
TEST(RenderCommand, TextsThatCannotBeShownDoNotFailThePicture) {
  fs::path script = Temp("texts.txt"), png = Temp("texts.png"), svg = Temp("texts.svg");
  std::ofstream(script) << "Init \"\" 1\n"
                        << "DrawString2 \"caf\xE9 \xC3\" 10 10 5 0 0\n"
                        << "DrawString2 \"\xEF\xBF\xBF end\" 10 30 5 0 0\n";
  Outcome run = RunLimited("draw " + script.string() + " --png " + png.string() + " --svg " + svg.string());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{1600, 1200}));
  std::string text = Read(svg);
  EXPECT_NE(text.find(">caf\xEF\xBF\xBD \xEF\xBF\xBD</text>"), std::string::npos);
  EXPECT_NE(text.find(">\xEF\xBF\xBD end</text>"), std::string::npos);
  fs::remove_all(script.parent_path());
}

// A window of the drawing fills the picture along one axis and is centred along the other.
TEST(RenderCommand, AWindowShowsThatPartOfTheDrawing) {
  fs::path svg = Temp("window.svg");
  ASSERT_EQ(RunRender(kFixture + " -o " + svg.string() + " --size 400x200 --window=10,20,30,30"), 0);
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 20 x 10 units in 400 x 200 pixels: 20 pixels a unit, x = 10 at pixel 0 and y = 30 at pixel 0.
  EXPECT_NE(text.find("matrix(20 0 0 -20 -200 600)"), std::string::npos) << text.substr(0, 600);
  // Zoomed so far into the fixture's text (5 units high at 5,5) that its font would be larger
  // than FreeType can draw: the PNG leaves it out and is made.
  fs::path png = Temp("window.png");
  EXPECT_EQ(RunRender(kFixture + " -o " + png.string() + " --size 400x400 --window=5,5,5.001,5.001"), 0);
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{400, 400}));
  fs::remove_all(svg.parent_path());
}

// A layout: its sheet fills the picture, a PDF of it is a page of its paper (A4 landscape at
// 96 pixels to the inch: 1123 x 794 pixels, 842.25 x 595.5 points), and a name the drawing has
// no layout of fails.
TEST(RenderCommand, ALayoutIsDrawnOnAPageOfItsPaper) {
  const std::string sheets = std::string(VX_SOURCE_DIR) + "/tests/data/paper_space/sheets.dxf";
  fs::path pdf = Temp("plan.pdf"), svg = Temp("plan.svg"), png = Temp("none.png");
  ASSERT_EQ(RunRender(sheets + " --layout plan -o " + pdf.string()), 0);
  EXPECT_NE(Read(pdf).find("/MediaBox [ 0 0 842.25 595.5 ]"), std::string::npos);
  ASSERT_EQ(RunRender(sheets + " --layout Plan -o " + svg.string()), 0);
  // The frame drawn on the sheet, not model space's square.
  EXPECT_NE(Read(svg).find(">SHEET</text>"), std::string::npos);
  EXPECT_EQ(RunRender(sheets + " --layout Nowhere -o " + png.string()), 1);
  EXPECT_FALSE(fs::exists(png));
  fs::remove_all(pdf.parent_path());
}

TEST(RenderCommand, AnswersBadUsageAndFailuresWithTheirExitCodes) {
  fs::path out = Temp("x.png");
  struct Case {
    std::string args;
    int exit_code;
  };
  const Case cases[] = {
      {"", 2},
      {kFixture, 2},                                        // no -o
      {kFixture + " -o " + out.string() + " --size 0x10", 2},
      {kFixture + " -o " + out.string() + " --size 100", 2},
      {kFixture + " -o " + out.string() + " --background grey", 2},
      {kFixture + " -o " + out.string() + " --frobnicate", 2},
      {kFixture + " -o " + out.string() + " --window 0,0,10", 2},
      {kFixture + " -o " + out.string() + " --window 10,0,0,10", 2},  // its maximum below its minimum
      {kFixture + " -o " + out.string() + " --window 0,0,nan,10", 2},
      {kFixture + " -o " + out.string() + " --window 0,0,1e999,10", 2},
      {"/nonexistent/drawing.dxf -o " + out.string(), 1},
      {kFixture + " -o " + Temp("x.bmp").string(), 2},  // no format we write
      {kFixture + " -o /nonexistent/dir/x.png", 1},
      {kFixture + " -o /nonexistent/dir/x.pdf", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunRender(c.args), c.exit_code) << c.args;
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(out.parent_path());
}

}  // namespace

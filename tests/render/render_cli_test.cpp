// vextrane render: pictures of files the readers open, and its answers to bad usage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/small.dxf";

int RunRender(const std::string& args) {
  // Under the leak checker, fontconfig's caches (reached through Cairo) are no leaks of ours.
  std::string command = "LSAN_OPTIONS=suppressions=" + std::string(VX_SOURCE_DIR) +
                        "/tests/render/lsan.supp " + std::string(VX_CLI) + " render " + args + " 2>/dev/null";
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
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(RenderCommand, WritesPngAndSvgPicturesOfTheRequestedSize) {
  fs::path png = Temp("small.png"), svg = Temp("small.svg");
  ASSERT_EQ(RunRender(kFixture + " -o " + png.string() + " --size 320x200 --background black"), 0);
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{320, 200}));
  ASSERT_EQ(RunRender(kFixture + " -o " + svg.string()), 0);
  std::ifstream in(svg);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("width=\"1600\" height=\"1200\""), std::string::npos);
  EXPECT_NE(text.find(">Vextrane</text>"), std::string::npos);
  EXPECT_FALSE(fs::exists(png.string() + ".part"));
  fs::remove_all(png.parent_path());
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
      {"/nonexistent/drawing.dxf -o " + out.string(), 1},
      {kFixture + " -o " + Temp("x.bmp").string(), 2},  // no format we write
      {kFixture + " -o /nonexistent/dir/x.png", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunRender(c.args), c.exit_code) << c.args;
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(out.parent_path());
}

}  // namespace

// Drawing scripts: the parser's errors name the line and what is wrong, and `vextrane draw`
// runs the examples.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/draw_script.h"

namespace vx::cli {
namespace {

TEST(DrawScript, ParsesEveryKindOfArgument) {
  const auto parsed = ParseDrawScript(
      "# comment\n"
      "\n"
      "  Init \"C:\\out\\x.dwg\" 2.5\r\n"
      "drawpolygon [0 0 1e2 -0.5] 0xFF 0 3\n"
      "DrawString \"say \\\"hi\\\" \\\\ \" 1 2 - 0.5 -1\n"
      "DrawString \"\" 1 2 12.5 0 0\n");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.calls.size(), 4u);
  EXPECT_EQ(parsed.calls[0].line, 3);
  EXPECT_EQ(parsed.calls[0].args[0].text, "C:\\out\\x.dwg");  // a lone backslash stands for itself
  EXPECT_EQ(parsed.calls[0].args[1].number, 2.5);
  EXPECT_EQ(parsed.calls[1].args[0].array.data, (std::vector<double>{0, 0, 100, -0.5}));
  EXPECT_EQ(parsed.calls[1].args[1].number, 255);
  EXPECT_EQ(parsed.calls[2].args[0].text, "say \"hi\" \\ ");
  EXPECT_FALSE(parsed.calls[2].args[3].font_points);
  EXPECT_EQ(parsed.calls[2].args[5].number, -1);
  EXPECT_EQ(parsed.calls[3].args[3].font_points, 12.5);
}

TEST(DrawScript, ABadLineStopsWithItsNumberAndTheReason) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"Init \"\" 1\nDrawCircle 1 2 3", "line 2: unknown method 'DrawCircle'"},
      {"DrawLine 0 0 1", "line 1: DrawLine: y2 is missing (a number)"},
      {"DrawLine 0 0 1 1 0 0 0 9", "line 1: DrawLine takes 7 arguments; '9' is one too many"},
      {"DrawLine 0 0 1 1 red 0 0", "line 1: DrawLine: Color must be a 32-bit integer, not 'red'"},
      {"DrawLine 0 0 1 1 1.5 0 0", "line 1: DrawLine: Color must be a 32-bit integer, not '1.5'"},
      {"DrawLine 0 0 1 1 4294967296 0 0", "line 1: DrawLine: Color must be a 32-bit integer, not '4294967296'"},
      {"SetCurrentLayer Holes", "line 1: SetCurrentLayer: layname must be a text in double quotes, not 'Holes'"},
      {"SetCurrentLayer \"Holes", "line 1: a text has no closing double quote"},
      {"SetCurrentLayer \"Ho\"les\"", "line 1: a text must be followed by a blank"},
      {"DrawPolygon [0 0 1 x] 0 0 0", "line 1: DrawPolygon: pts: 'x' in the array is no number"},
      {"DrawPolygon [0 0 1 1 0 0 0", "line 1: DrawPolygon: pts: the array has no closing ]"},
      {"DrawPolygon 0 0 1 1", "line 1: DrawPolygon: pts must be an array [x0 y0 ...], not '0'"},
      {"Init \"\" 1e39", "line 1: Init: Fattore must be a number within the 32-bit float range, not '1e39'"},
      {"DrawString \"a\" 0 0 big 0 0", "line 1: DrawString: Fnt must be a font size in points or -, not 'big'"},
      {"\"DrawLine\" 0", "line 1: a line starts with a method name"},
  };
  for (const auto& k : cases) {
    const auto parsed = ParseDrawScript(k.script);
    EXPECT_EQ(parsed.error, k.error) << k.script;
    EXPECT_TRUE(parsed.calls.empty());
  }
}

#ifdef VX_CLI
struct CommandRun {
  int exit_code = -1;
  std::string out;
};

CommandRun Shell(const std::string& command_line) {
  CommandRun r;
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

CommandRun Vextrane(const std::string& args) { return Shell(std::string(VX_CLI) + " " + args); }

std::filesystem::path Scratch(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::temp_directory_path() / ("vx_draw_cli_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / name;
  std::ofstream(file) << text;
  return file;
}

TEST(DrawCommand, JsonShowsTheLineOfTheExample) {
  const CommandRun r = Vextrane("draw " VX_EXAMPLES "/line.txt --json");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("\"kind\": \"VDLINE\", \"layer\": \"0\", \"color\": 4, \"linestyle\": 0, "
                       "\"penwidth\": 1, \"start\": [0, -0, 0], \"end\": [10, -5, 0]"),
            std::string::npos)
      << r.out;
}

TEST(DrawCommand, TheExampleWithEveryCallMakesOneEntityPerCall) {
  const CommandRun r = Vextrane("draw " VX_EXAMPLES "/every_call.txt --json");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::size_t entities = 0;
  for (std::size_t at = r.out.find("{\"kind\""); at != std::string::npos; at = r.out.find("{\"kind\"", at + 1))
    ++entities;
  EXPECT_EQ(entities, 12u);
  EXPECT_NE(r.out.find("\"layers\": [\"0\", \"Outline\", \"Fills\", \"Curves\", \"Texts\"]"), std::string::npos);
}

TEST(DrawCommand, ABadScriptExitsOneNamingTheLine) {
  const auto script = Scratch("bad.txt", "Init \"\" 1\nDrawLine 0 0 one 1 0 0 0\n");
  const CommandRun r = Vextrane("draw " + script.string() + " --json");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("line 2: DrawLine: x2 must be a number, not 'one'"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"entities\""), std::string::npos);  // nothing was drawn or printed
}

TEST(DrawCommand, BadUsageExitsTwoAndAFailedSaveExitsOneWithTheReason) {
  EXPECT_EQ(Vextrane("draw").exit_code, 2);
  EXPECT_EQ(Vextrane("draw x.txt --bogus").exit_code, 2);
  EXPECT_EQ(Vextrane("draw x.txt -o").exit_code, 2);
  EXPECT_EQ(Vextrane("draw /nonexistent/script.txt --json").exit_code, 1);
  const auto script = Scratch("ok.txt", "Init \"\" 1\nDrawLine 0 0 1 1 0 0 0\n");
  const CommandRun r = Vextrane("draw " + script.string() + " -o /nonexistent/folder/out.dxf");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("/nonexistent/folder/out.dxf"), std::string::npos) << r.out;
}
// What we save is read by readers nobody here wrote: GDAL for the DWG, ezdxf for the DXF.
TEST(DrawCommand, TheSavedExampleOpensInIndependentReaders) {
  const auto dir = std::filesystem::temp_directory_path() / ("vx_draw_cli_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const struct {
    const char* file;
    const char* oracle;
    const char* count;  // GDAL leaves out hatches; the DXF carries the four fills as hatches too
  } cases[] = {{"every_call.dwg", "dump_gdal.py", "\"entities\": 12,"},
               {"every_call.dxf", "dump_ezdxf.py", "\"entities\": 16,"}};
  for (const auto& k : cases) {
    const std::string out = (dir / k.file).string();
    const CommandRun made = Vextrane("draw " VX_EXAMPLES "/every_call.txt -o " + out);
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const CommandRun read = Shell("/usr/bin/python3 " VX_ORACLES_DIR "/" + std::string(k.oracle) + " " + out);
    ASSERT_EQ(read.out.find("No module named"), std::string::npos) << k.oracle << " is not installed: run scripts/install-deps.sh\n" << read.out;
    ASSERT_EQ(read.exit_code, 0) << read.out;
    EXPECT_NE(read.out.find("\"ok\": true"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find(k.count), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("[400.0, -150.0, 0.0]"), std::string::npos) << k.file;  // the dashed line's end
    EXPECT_NE(read.out.find("Panel \\\"A\\\" 400 x 300"), std::string::npos) << k.file;
  }
}
#endif

// Removes the scratch folder of this process when the tests end.
struct ScratchCleanup {
  ~ScratchCleanup() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vx_draw_cli_" + std::to_string(getpid())),
                                ignored);
  }
} scratch_cleanup;

}  // namespace
}  // namespace vx::cli

// Drawing scripts: the parser's errors name the line and what is wrong, and `vextrane draw`
// runs the examples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <streambuf>

#include "cli/draw_script.h"

namespace vx::cli {
namespace {

// An empty error means the script was read to its end. Otherwise calls still holds what was handed
// over before the bad line.
struct Parsed {
  std::vector<ScriptCall> calls;
  std::string error;
};

// The calls of a script as ReadDrawScript hands them over, and its error.
Parsed ParseDrawScript(const std::string& text) {
  std::istringstream in(text);
  Parsed p;
  // The callback runs during the read, so each call has to be copied into p here; p must outlive
  // the read because the lambda holds it by reference.
  p.error = ReadDrawScript(in, [&](const ScriptCall& call) { p.calls.push_back(call); });
  return p;
}

TEST(DrawScript, ParsesEveryKindOfArgument) {
  const auto parsed = ParseDrawScript(
      "# comment\n"
      "\n"
      "  Init \"C:\\out\\x.dwg\" 2.5\r\n"
      "drawpolygon [0 0 1e2 -0.5] 0xFF 0 3\n"
      "DrawString \"say \\\"hi\\\" \\\\ \" 1 2 - 0.5 -1\n"
      "DrawString \"\" 1 2 12.5 0 0\n");
  // ASSERT rather than EXPECT, here and on the count: the lines below index into calls and args,
  // which would run out of bounds after a failed parse.
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.calls.size(), 4u);
  EXPECT_EQ(parsed.calls[0].line, 3);
  EXPECT_EQ(parsed.calls[0].args[0].text, "C:\\out\\x.dwg");  // a lone backslash stands for itself
  EXPECT_EQ(parsed.calls[0].args[1].number, 2.5);
  EXPECT_EQ(parsed.calls[1].args[0].array.data, (std::vector<double>{0, 0, 100, -0.5}));
  EXPECT_EQ(parsed.calls[1].args[1].number, 255);
  EXPECT_EQ(parsed.calls[2].args[0].text, "say \"hi\" \\ ");
  // The - in fourth place leaves a font_points that tests as false, while 12.5 in the last call
  // comes through as the size.
  EXPECT_FALSE(parsed.calls[2].args[3].font_points);
  EXPECT_EQ(parsed.calls[2].args[5].number, -1);
  EXPECT_EQ(parsed.calls[3].args[3].font_points, 12.5);
}

// Messages are compared whole, so a change of wording, argument name or quoted word in the parser
// has to be made here too. The first script fails on its second line, which shows that numbering
// starts at 1 and that the good line before it is counted.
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
  }
}

// Colours as a VB host writes them: hexadecimal up to 0xFFFFFFFF is the 32-bit pattern it
// spells; reals beyond the double range are infinities (or zeros).
TEST(DrawScript, HexadecimalIntegersAreBitPatternsAndHugeRealsInfinities) {
  // Hexadecimal digits are read as a 32-bit pattern first and the sign is applied afterwards.
  // 0xFFFFFFFF is 4294967295 - 4294967296 = -1, so -0xFFFFFFFF is 1. 0x80000000 is -2147483648,
  // whose negation 2147483648 no longer fits, so -0x80000000 is refused. Decimal words get no such
  // wrapping: 2147483648 is already an error.
  const struct {
    const char* word;
    bool ok;
    double value;
  } integers[] = {
      {"0x0000FF", true, 255},           {"0x7FFFFFFF", true, 2147483647}, {"0x80000000", true, -2147483648.0},
      {"0xFFFFFFFF", true, -1},          {"0xffffffff", true, -1},         {"-0x1", true, -1},
      {"-0xFFFFFFFF", true, 1},          {"0x100000000", false, 0},        {"-0x80000000", false, 0},
      {"2147483647", true, 2147483647},  {"-2147483648", true, -2147483648.0}, {"2147483648", false, 0},
      {"4294967295", false, 0},          {"0x", false, 0},                 {"0x-1", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& k : integers) {
    // The word lands in the fifth place, the Color argument, hence args[4] below.
    const auto parsed = ParseDrawScript(std::string("DrawLine 0 0 1 1 ") + k.word + " 0 0");
    EXPECT_EQ(parsed.error.empty(), k.ok) << k.word << ": " << parsed.error;
    // EXPECT_EQ above does not stop the test, so a word refused by mistake would leave calls empty
    // here.
    if (k.ok && !parsed.calls.empty()) {
      EXPECT_EQ(parsed.calls[0].args[4].number, k.value) << k.word;
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  // The size of the whole value decides, not the exponent alone: 123456789e305 is about 1.2e313,
  // past the largest double of about 1.8e308, and becomes infinite, while 1e308 still fits.
  const struct {
    const char* word;
    double value;
  } reals[] = {{"1e999", inf},    {"-1e999", -inf}, {"inf", inf},      {"1e-999", 0},
               {"-1e-999", -0.0}, {"123456789e305", inf}, {"0.0001e-400", 0}, {"1e308", 1e308}};
  for (const auto& k : reals) {
    const auto parsed = ParseDrawScript(std::string("DrawLine ") + k.word + " 0 1 1 0 0 0");
    ASSERT_EQ(parsed.error, "") << k.word;
    EXPECT_EQ(parsed.calls.at(0).args[0].number, k.value) << k.word;
    // -0.0 == 0.0 holds, so the comparison above would not notice a lost sign on "-1e-999";
    // signbit does.
    EXPECT_EQ(std::signbit(parsed.calls[0].args[0].number), std::signbit(k.value)) << k.word;
  }
  // Only a finite value outside the float range is refused for Fattore, as 1e39 is in the test of
  // bad lines; one that overflows to infinity while being read passes.
  EXPECT_EQ(ParseDrawScript("Init \"\" 1e999").error, "");  // an infinite Fattore, as "inf"
}

// A source of the same line over and over, without end (or of one byte, without a line end).
class EndlessSource final : public std::streambuf {
 public:
  // The block is made of whole units so that repeating it joins without a seam: the 23-byte
  // DrawLine line fills it 179 times, 4117 bytes. The unit must not be empty, or the loop would
  // not end.
  explicit EndlessSource(std::string unit) : unit_(std::move(unit)) {
    while (block_.size() < 4096) block_ += unit_;
  }
  // Bytes handed to the stream, counted by whole blocks. It can run ahead of what the parser has
  // used, so the tests compare it with generous limits.
  std::size_t served = 0;

 protected:
  // Offers the same block again each time it is used up and does not report an end of file.
  // to_int_type keeps a byte such as 0xFF from being taken for the end-of-file value.
  int_type underflow() override {
    served += block_.size();
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

 private:
  std::string unit_, block_;
};

// Lines run as they are read: an endless script hands its calls over one by one, and hostile
// streams stop with a message instead of filling memory.
TEST(DrawScript, ReadsLineByLineAndStopsOnHostileStreams) {
  // The source has no end, so the callback throws to get out. That also requires ReadDrawScript to
  // let a callback's exception through to its caller.
  EndlessSource lines("DrawLine 0 0 1 1 0 0 0\n");
  std::istream endless(&lines);
  struct Enough {};
  int seen = 0;
  EXPECT_THROW(ReadDrawScript(endless, [&](const ScriptCall& call) {
                 EXPECT_EQ(call.line, seen + 1);
                 if (++seen == 100000) throw Enough{};
               }),
               Enough);
  // 100000 lines of 23 bytes are 2.3 million bytes; the limit of 8 MiB leaves room for read-ahead
  // but would catch a reader that gathers input before handing over calls.
  EXPECT_LT(lines.served, std::size_t{8} << 20);  // read about as far as the calls went

  EndlessSource zeros(std::string(1, '\0'));
  std::istream dev_zero(&zeros);
  EXPECT_EQ(ReadDrawScript(dev_zero, [](const ScriptCall&) {}), "line 1: it holds a NUL byte, which no text file does");
  // The NUL has to be noticed early: waiting for the line to reach the 64 MiB limit would exceed
  // these 2 MiB and give the other message.
  EXPECT_LT(zeros.served, std::size_t{2} << 20);

  // Without a line end the whole stream is one line, so only the length limit can stop it. The
  // reader may overrun that limit by less than 2 MiB.
  EndlessSource one_line("DrawPolygon [0 0 ");
  std::istream long_line(&one_line);
  EXPECT_EQ(ReadDrawScript(long_line, [](const ScriptCall&) {}), "line 1: it is longer than 64 MiB");
  EXPECT_LT(one_line.served, kMaxScriptLineBytes + (std::size_t{2} << 20));

  using namespace std::string_literals;
  const auto nul = ParseDrawScript("Init \"\" 1\n\nDrawLine 0 0 1 1 0 0 0\0\n"s);
  EXPECT_EQ(nul.error, "line 3: it holds a NUL byte, which no text file does");
  // A last line without a line end counts.
  EXPECT_EQ(ParseDrawScript("Init \"\" 1\nDrawLine 0 0 1 1 0 0 0").calls.size(), 2u);
}

#ifdef VX_CLI
// exit_code stays -1 when the command could not be started or did not exit by itself, for example
// when a signal ended it. No check below accepts that value.
struct CommandRun {
  int exit_code = -1;
  std::string out;
};

// Standard error is merged into the output so that tests can search messages and results in one
// string. The line goes through the shell unquoted, so a path with blanks would fall apart into
// several arguments.
CommandRun Shell(const std::string& command_line) {
  CommandRun r;
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  // The output is read to its end first; closing earlier could cut off a command that is still
  // writing. pclose then waits for it and returns a wait status, from which the exit code has to
  // be extracted.
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

CommandRun Vextrane(const std::string& args) { return Shell(std::string(VX_CLI) + " " + args); }

// The process id in the folder name keeps test programs running at the same time apart. The
// unnamed stream closes at the end of its statement, so the text is on disk before a command opens
// the file. A name used twice is overwritten.
std::filesystem::path Scratch(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::temp_directory_path() / ("vx_draw_cli_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / name;
  std::ofstream(file) << text;
  return file;
}

TEST(DrawCommand, JsonShowsTheLineOfTheExample) {
  // The search is for exact text, so the order of the keys, the blanks and the sign of -0 all
  // count as part of the output format.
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
  // Each entity is counted by the opening of its JSON object; starting one character past the last
  // hit keeps the search from finding it again.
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

// Inputs that never end or are no files: each command refuses them at once with its reason,
// and none reads without end.
TEST(DrawCommand, HostileInputsAreRefusedWithTheirReason) {
  // The job and the library are the repository's own examples, so in each job case the device is
  // the only bad input.
  const std::string lib = std::string(VX_SOURCE_DIR) + "/examples/templates/furniture.lib";
  const std::string job = std::string(VX_SOURCE_DIR) + "/examples/jobs/shelf.job";
  const std::string folder = std::filesystem::temp_directory_path().string();
  const struct {
    std::string args, message;
  } cases[] = {
      {"draw /dev/zero --json", "/dev/zero: line 1: it holds a NUL byte"},
      {"draw " + folder + " --json", "is a folder, not a file"},
      {"job /dev/zero --templates " + lib + " --json", "/dev/zero: the job file is a device, not a file"},
      {"job " + job + " --templates /dev/zero --json", "/dev/zero: is not a regular file, so it cannot be a template library"},
      {"dump /dev/zero --json", "/dev/zero"},
      {"import /dev/zero", "/dev/zero"},
  };
  for (const auto& c : cases) {
    const CommandRun r = Vextrane(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  // The argument - reads the script from standard input. The doubled backslash reaches printf as
  // \n, which turns it into the line ends.
  const CommandRun piped = Shell("printf 'Init \"\" 1\\nDrawLine 0 0 1 1 0 0 0\\n' | " VX_CLI " draw - --json");
  EXPECT_EQ(piped.exit_code, 0) << piped.out;
  EXPECT_NE(piped.out.find("\"kind\": \"VDLINE\""), std::string::npos) << piped.out;
}

// Exit code 2 stands for a wrong command line, 1 for a command that was understood but failed.
// Nothing here creates x.txt: the options have to be judged before the script is opened, or a
// missing file would give 1.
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
  // The same folder as in Scratch, made here as well because this test may run alone.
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
    // Checked before the exit code, so that a Python package that is not installed is reported as
    // such and not as an unreadable drawing.
    ASSERT_EQ(read.out.find("No module named"), std::string::npos) << k.oracle << " is not installed: run scripts/install-deps.sh\n" << read.out;
    ASSERT_EQ(read.exit_code, 0) << read.out;
    EXPECT_NE(read.out.find("\"ok\": true"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find(k.count), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("[400.0, -150.0, 0.0]"), std::string::npos) << k.file;  // the dashed line's end
    // The dump is JSON, so the quotes inside the drawn text appear there with a backslash before
    // each.
    EXPECT_NE(read.out.find("Panel \\\"A\\\" 400 x 300"), std::string::npos) << k.file;
  }
}
#endif

// Removes the scratch folder of this process when the tests end.
struct ScratchCleanup {
  // Runs when static objects are destroyed at normal exit. The error_code overload keeps a failed
  // removal from throwing out of the destructor, and a folder that was not created is no error.
  // The name must stay the same as the one built in Scratch.
  ~ScratchCleanup() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vx_draw_cli_" + std::to_string(getpid())),
                                ignored);
  }
} scratch_cleanup;

}  // namespace
}  // namespace vx::cli

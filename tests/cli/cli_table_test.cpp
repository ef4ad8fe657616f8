// The vextrane command as a user meets it: help on every command, bad usage, standard input
// and output, output formats, failures with their reasons, quiet and progress.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "vextrane/version.h"

namespace {

namespace fs = std::filesystem;
using vx::test::CommandRun;

// The paths below are built from this one, so it has to stand first: constants of one source file
// are initialised from top to bottom. They are pasted unquoted into shell command lines, which
// means the source folder's path must hold no space or shell character.
const std::string kSource = VX_SOURCE_DIR;
const std::string kDxf = kSource + "/tests/render/fixtures/small.dxf";
const std::string kDwg = kSource + "/tests/data/third_party/AC1015/libredwg__sample_2000.dwg";
const std::string kJob = kSource + "/examples/jobs/shelf.job";
// Holds the option together with its path, ready to be put into a command line. A case that needs
// another library replaces the whole string, as the job cases do with no_gen1.lib.
const std::string kLibrary = "--templates " + kSource + "/examples/templates/furniture.lib";
const std::string kScript = kSource + "/examples/draw/line.txt";
// The help test walks this list twice, once for each command's own help and once for its name in
// the top-level help. A new command gets neither check until it is added here.
const char* const kCommands[] = {"job", "batch", "draw", "import", "info", "dump", "render", "convert"};

// Under the leak checker, fontconfig's caches (reached through Cairo) are no leaks of ours.
CommandRun Vextrane(const std::string& args) {
  // The variable is exported rather than put in front of the tool, because args may hold
  // redirections and pipes. In "convert - - ... | VX_CLI info -" a plain prefix would reach the
  // first process and not the second.
  return vx::test::RunShell("export LSAN_OPTIONS=suppressions=" + kSource + "/tests/sanitizers/lsan.supp; " +
                            VX_CLI + " " + args);
}

// compare cuts the count down to the text's length, so a text shorter than head is unequal rather
// than an error, and an empty head matches any text. The view carries its own length, so a head
// with a zero byte inside is compared to its end.
bool StartsWith(const std::string& text, std::string_view head) { return text.compare(0, head.size(), head) == 0; }

// Reads raw bytes, with no whitespace skipped and no line ends changed, as DWG and PNG content
// needs. A file that cannot be opened gives an empty string, so an output that was not written
// fails a comparison with a non-empty head.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder per process, wiped on the way in (a process id can come round again after a crashed
// run) and removed on the way out. The name depends on the process id alone, so two of these alive
// at once in one process would share the folder and the first to go would delete it for both. Each
// test therefore makes one.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("vx_cli_table_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  // Gives a string, so that it can be joined into a command line, and creates nothing on disk. An
  // empty name gives the folder itself with a closing slash, which the batch case uses for its -o.
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary that closes at the end of its statement, so the content is on file
  // before the path is returned and a command can read it. An existing file of the name is
  // replaced, which lets the job cases reuse p.job.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

 private:
  fs::path dir_;
};

TEST(Cli, EveryCommandHasHelpAndTheToolItsVersion) {
  for (const char* command : kCommands) {
    for (const char* flag : {"--help", "-h"}) {
      const CommandRun r = Vextrane(std::string(command) + " " + flag);
      EXPECT_EQ(r.exit_code, 0) << command << " " << flag << "\n" << r.err;
      EXPECT_NE(r.out.find(std::string("Usage: vextrane ") + command), std::string::npos) << command << "\n" << r.out;
      // Asking for help is a success, so the text belongs on standard output and standard error
      // stays empty.
      EXPECT_EQ(r.err, "") << command;
    }
  }
  const CommandRun top = Vextrane("--help");
  EXPECT_EQ(top.exit_code, 0);
  for (const char* command : kCommands) EXPECT_NE(top.out.find(command), std::string::npos) << command;
  // The contract the other tests hold the tool to: bad usage is checked for 2, the failures with
  // their reasons for 1.
  EXPECT_NE(top.out.find("Exit codes: 0 done, 1 the work failed, 2 bad usage"), std::string::npos);
  const CommandRun version = Vextrane("--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("vextrane ") + VEXTRANE_VERSION_TEXT + "\n");
  // The line before compares the tool with the macro, and both would move together if the macro
  // changed. This one pins the value itself, so a new version number has to be entered here as
  // well.
  EXPECT_EQ(std::string(VEXTRANE_VERSION_TEXT), "4.01.0703");  // the DLL's version resource shows it so
}

// Usage is judged before any file is touched. Several rows name files that do not exist, such as
// a.job, and must still end with 2 and not with the 1 of a file that cannot be opened.
TEST(Cli, BadUsageExitsTwoInTheCommandsOwnWords) {
  Scratch scratch;
  // command is the name expected in front of the message, empty when the tool fails before it
  // knows a command: "inf" is answered by "vextrane: ", "info" without a file by "vextrane info:
  // ". In the row with a/p.job and b/p.job the folders differ but the output is named after the
  // file alone, so both would become p.dwg in x.
  const struct {
    std::string args, command, message;
  } cases[] = {
      {"", "", "A subcommand is required"},
      {"frobnicate", "", "unknown command 'frobnicate'\n"},
      {"inf " + kDxf, "", "unknown command 'inf'; did you mean 'info'?"},
      {"jbo " + kJob, "", "unknown command 'jbo'; did you mean 'job'?"},
      {"conv a b", "", "did you mean 'convert'?"},
      {"job " + kJob + " " + kLibrary + " --json --bogus", "job", "not expected: --bogus"},
      {"batch --bogus " + kLibrary + " -o x a.job", "batch", "--bogus"},
      {"draw " + kScript + " --bogus", "draw", "--bogus"},
      {"import " + kDxf + " --bogus", "import", "--bogus"},
      {"info " + kDxf + " --bogus", "info", "--bogus"},
      {"dump " + kDxf + " --bogus", "dump", "--bogus"},
      {"render " + kDxf + " -o x.svg --bogus", "render", "--bogus"},
      {"convert " + kDxf + " x.dxf --bogus", "convert", "--bogus"},
      {"job " + kJob, "job", "--templates is required"},
      {"job " + kJob + " " + kLibrary, "job", "no output (-o, --svg, --png or --json)"},
      {"batch -j 0 " + kLibrary + " -o x a.job", "batch", "-j"},
      {"batch " + kLibrary + " -o x a/p.job b/p.job", "batch", "two jobs would both write p.dwg"},
      {"draw " + kScript + " -o", "draw", "-o"},
      {"info", "info", "FILE is required"},
      {"convert " + kDxf, "convert", "OUT is required"},
      {"render " + kDxf, "render", "--output is required"},
      {"render " + kDxf + " -o x.png --size 0x10", "render", "--size needs WIDTHxHEIGHT"},
      {"render " + kDxf + " -o x.png --background grey", "render", "--background"},
      {"convert " + kDxf + " x.dxf --format pdf", "convert", "--format"},
      {"job " + kJob + " " + kLibrary + " --json --format dxf", "job", "there is no -o"},
      {"convert " + kDxf + " x.dwg --dwg-version 2007", "convert", "--dwg-version: 2007 not in {2000,2004,2010,2013,2018}"},
      {"job " + kJob + " " + kLibrary + " -o x.dwg --dwg-version r14", "job", "--dwg-version: r14 not in"},
      {"convert " + kDxf + " x.dxf --dxf-version 2005", "convert", "--dxf-version: 2005 not in {R12,2000,2004,2007,2010,2013,2018}"},
      {"batch " + kLibrary + " -o out --dxf-version R13 " + kJob, "batch", "--dxf-version: R13 not in"},
      {"render " + kDxf + " -o x.svg --dxf-binary", "render", "--dxf-binary"},
  };
  for (const auto& c : cases) {
    const CommandRun r = Vextrane(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args << "\n" << r.err;
    const std::string head = c.command.empty() ? "vextrane: " : "vextrane " + c.command + ": ";
    EXPECT_TRUE(StartsWith(r.err, head)) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    // The hint's beginning varies with the command, so just its common end is looked for.
    EXPECT_NE(r.err.find("--help' for the options"), std::string::npos) << c.args;
    // A reader at the other end of a pipe must not take a usage message for a drawing.
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// The first groups of an ASCII DXF file of the version ($ACADVER), and of a binary one.
std::string DxfHead(const std::string& acadver) {
  // Group codes are padded to three columns and each code and value has its own line ended by CR
  // LF. The result is compared with the very start of a file, so $ACADVER has to be the first
  // header variable written, with nothing before the HEADER section.
  return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n" + acadver + "\r\n";
}
// The length is given because the text ends in a zero byte, which a string made from the bare
// literal would lose: 18 characters of name, CR, LF, 0x1A and 0 make 22.
const std::string kBinaryDxfHead{"AutoCAD Binary DXF\r\n\x1a\0", 22};

TEST(Cli, OutputsAreWhatTheFormatOrTheExtensionSays) {
  Scratch scratch;
  // An empty message or an empty written means that check is skipped for the row. The rows show
  // the order of precedence: --format beats the extension (y.pdf holds a DXF), the extension is
  // read without regard to case (Y.DXF), and --svg and --png fix the format whatever the name says
  // (t.png holds SVG). Arguments may contain a redirection, since the shell sees the whole line.
  const struct {
    std::string args;
    int exit_code;
    std::string message;  // on standard error
    std::string written;  // the file that must hold...
    std::string head;     // ...these first bytes
  } cases[] = {
      {"convert " + kDxf + " " + (scratch / "x.xyz"), 2, ".xyz is no format we write (dwg, dxf); name one with --format", "", ""},
      {"convert " + kDxf + " " + (scratch / "x.pdf"), 2, ".pdf is a PDF picture, not written here (dwg, dxf); name one with --format", "", ""},
      {"convert " + kDxf + " " + (scratch / "x"), 2, "the name has no extension", "", ""},
      {"convert " + kDxf + " " + (scratch / "x.svg"), 2, ".svg is an SVG picture, not written here (dwg, dxf)", "", ""},
      {"render " + kDxf + " -o " + (scratch / "x.dwg"), 2, ".dwg is a DWG drawing, not written here (svg, png, pdf)", "", ""},
      {"convert " + kDxf + " " + (scratch / "y.pdf") + " --format dxf", 0, "", scratch / "y.pdf", "  0\r\nSECTION"},
      {"convert " + kDxf + " " + (scratch / "Y.DXF"), 0, "", scratch / "Y.DXF", "  0\r\nSECTION"},
      {"convert " + kDxf + " " + (scratch / "y.dwg"), 0, "", scratch / "y.dwg", "AC1015"},
      // --dwg-version on each command that writes DWG: by the component's save (draw, job,
      // batch) or the command's own (convert, -o of a DWG named otherwise).
      {"convert " + kDxf + " " + (scratch / "v.dwg") + " --dwg-version 2004", 0, "", scratch / "v.dwg", "AC1018"},
      {"convert " + kDxf + " - --format dwg --dwg-version 2013 > " + (scratch / "v13"), 0, "", scratch / "v13", "AC1027"},
      {"draw " + kScript + " -o " + (scratch / "line.dwg") + " --dwg-version 2018", 0, "", scratch / "line.dwg", "AC1032"},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "shelf.dwg") + " --dwg-version 2010", 0, "", scratch / "shelf.dwg", "AC1024"},
      {"batch " + kLibrary + " -o " + (scratch / "") + " --dwg-version 2018 " + kJob, 0, "", scratch / "shelf.dwg", "AC1032"},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "s2000.dwg") + " --dwg-version 2000", 0, "", scratch / "s2000.dwg", "AC1015"},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "shelf.svg"), 0, "", scratch / "shelf.svg", "<?xml"},
      {"job " + kJob + " " + kLibrary + " --svg " + (scratch / "t.png"), 0, "", scratch / "t.png", "<?xml"},
      {"job " + kJob + " " + kLibrary + " --png " + (scratch / "t.svg"), 0, "", scratch / "t.svg", "\x89PNG"},
      {"draw " + kScript + " -o " + (scratch / "line.out") + " --format dxf", 0, "", scratch / "line.out", "  0\r\nSECTION"},
      // --dxf-version and --dxf-binary on each command that writes DXF (R2000 text by the
      // component's save, the others by the command).
      {"convert " + kDxf + " " + (scratch / "r12.dxf") + " --dxf-version r12", 0, "", scratch / "r12.dxf", DxfHead("AC1009")},
      {"convert " + kDxf + " - --format dxf --dxf-version 2018 > " + (scratch / "d18"), 0, "", scratch / "d18", DxfHead("AC1032")},
      {"draw " + kScript + " -o " + (scratch / "d07.dxf") + " --dxf-version 2007", 0, "", scratch / "d07.dxf", DxfHead("AC1021")},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "d00.dxf"), 0, "", scratch / "d00.dxf", DxfHead("AC1015")},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "bin.dxf") + " --dxf-binary", 0, "", scratch / "bin.dxf", kBinaryDxfHead},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "j12.dxf") + " --dxf-version R12", 0, "", scratch / "j12.dxf", DxfHead("AC1009")},
      // What R12 cannot show is said; the file is written.
      {"draw " + kSource + "/examples/draw/every_call.txt -o " + (scratch / "e12.dxf") + " --dxf-version R12", 0,
       "e12.dxf: 1 fill of filled entities left out: DXF R12 has no hatch", scratch / "e12.dxf", DxfHead("AC1009")},
      {"batch " + kLibrary + " -o " + (scratch / "b") + " --format dxf --dxf-version 2013 " + kJob, 0, "", scratch / "b/shelf.dxf", DxfHead("AC1027")},
      {"job " + kJob + " " + kLibrary + " -o -", 2, "-o - writes to standard output: say what with --format", "", ""},
      {"job " + kJob + " " + kLibrary + " -o - --format dwg --json", 2, "only one output can go to standard output", "", ""},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "shelf.xyz"), 2, ".xyz is no format we write", "", ""},
      {"job " + kJob + " " + kLibrary + " -o " + (scratch / "shelf.pdf"), 0, "", scratch / "shelf.pdf", "%PDF-"},
  };
  // Each file is checked directly after the run that wrote it. Rows share the folder and some
  // share a name: job writes shelf.dwg as AC1024 and batch then writes it again as AC1032, so
  // checking all files after the loop would fail.
  for (const auto& c : cases) {
    const CommandRun r = Vextrane(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    if (!c.written.empty()) {
      // This also proves that the file exists, for a missing one reads as empty and no row with a
      // file has an empty head.
      EXPECT_TRUE(StartsWith(ReadAll(c.written), c.head)) << c.args;
    }
  }
  // A refused name must leave nothing behind, not even an empty file.
  EXPECT_FALSE(fs::exists(scratch / "x.pdf"));
  EXPECT_FALSE(fs::exists(scratch / "x.xyz"));
  EXPECT_FALSE(fs::exists(scratch / "shelf.xyz"));
}

TEST(Cli, StandardInputAndOutput) {
  Scratch scratch;
  const std::string dwg_file = ReadAll(kDwg);
  // Drawings in through standard input, DWG and DXF told apart by their content.
  const CommandRun converted = Vextrane("convert - - --format dwg < " + kDxf);
  // An assertion, because the pipe below repeats this conversion and would have nothing to read if
  // it failed. With no version named the DWG comes out as AC1015.
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_TRUE(StartsWith(converted.out, "AC1015"));
  const CommandRun piped = Vextrane("convert - - --format dwg < " + kDxf + " | " + VX_CLI + " info -");
  // The shell reports the status of a pipe's last command, so this is info's result; the
  // conversion's own was checked above.
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_NE(piped.out.find("file: standard input\nformat: DWG AC1015 (AutoCAD 2000)"), std::string::npos) << piped.out;
  // The report has to be the same whichever way the drawing came in, so it can hold nothing taken
  // from the file's name.
  EXPECT_EQ(Vextrane("import - < " + kDwg).out, Vextrane("import " + kDwg).out);
  // From standard input dump gives, with no flag, what --json gives for the file.
  EXPECT_EQ(Vextrane("dump - < " + kDwg).out, Vextrane("dump " + kDwg + " --json").out);
  const CommandRun dxf_out = Vextrane("convert " + kDwg + " - --format dxf");
  EXPECT_TRUE(StartsWith(dxf_out.out, "  0\r\nSECTION")) << dxf_out.err;
  // Pictures to standard output.
  const CommandRun png = Vextrane("render - -o - --format png --size 40x30 < " + kDxf);
  EXPECT_EQ(png.exit_code, 0) << png.err;
  // The signature holds a CR LF pair, so it also shows that the picture went through standard
  // output without its line ends being translated.
  EXPECT_TRUE(StartsWith(png.out, "\x89PNG\r\n"));
  EXPECT_TRUE(StartsWith(Vextrane("render " + kDxf + " -o - --format svg").out, "<?xml"));
  EXPECT_TRUE(StartsWith(Vextrane("render " + kDxf + " -o -").out, "<?xml"));  // SVG unless told
  // Jobs and scripts in through standard input, drawings out.
  const CommandRun job = Vextrane("job - " + kLibrary + " --json < " + kJob);
  EXPECT_EQ(job.exit_code, 0) << job.err;
  EXPECT_EQ(job.out, Vextrane("job " + kJob + " " + kLibrary + " --json").out);
  const CommandRun job_dwg = Vextrane("job " + kJob + " " + kLibrary + " -o - --format dwg");
  EXPECT_TRUE(StartsWith(job_dwg.out, "AC1015")) << job_dwg.err;
  EXPECT_EQ(Vextrane("draw - --json < " + kScript).out, Vextrane("draw " + kScript + " --json").out);
  // An empty input says so.
  const CommandRun empty = Vextrane("info - < /dev/null");
  EXPECT_EQ(empty.exit_code, 1);
  // Compared whole, with the line end, so a second message would fail it too. An empty input is
  // failed work and not bad usage, hence 1.
  EXPECT_EQ(empty.err, "vextrane info: standard input: the file is empty, not a DWG or DXF file\n");
}

TEST(Cli, FailuresSayWhy) {
  Scratch scratch;
  const std::string garbage = scratch.Write("garbage.dwg", "no drawing at all\n");
  std::string dwg = ReadAll(kDwg);
  // 200 bytes keep the version tag at the start and lose the rest of the drawing. The tool can
  // still name the version, and the row looks for that name before the reason.
  const std::string truncated = scratch.Write("truncated.dwg", dwg.substr(0, 200));
  // Puts a later tag over the six bytes of the real one and keeps the 200 bytes that follow, so
  // the file differs from a real header in its version alone.
  const std::string newer = scratch.Write("newer.dwg", "AC1035" + dwg.substr(6, 200));
  // A circle whose radius is beyond the range of the 32-bit floats the loader receives.
  const std::string overflow = scratch.Write(
      "overflow.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nEdge\n10\n0\n20\n0\n11\n1\n21\n1\n"
                      "0\nCIRCLE\n8\nFar\n10\n0\n20\n0\n40\n1e39\n0\nENDSEC\n0\nEOF\n");
  // The largest 32-bit float is about 3.4e38, so the radius of 1e39 fits a double and overflows on
  // the way into a float. Entities are counted from 0: the line before the circle is entity 0 and
  // the circle entity 1, which is the number the message must give.
  const struct {
    std::string args, message;
  } cases[] = {
      {"info /nonexistent/x.dwg", "vextrane info: /nonexistent/x.dwg: the file cannot be opened: No such file or directory"},
      {"import " + kSource + "/examples", "vextrane import: " + kSource + "/examples: is a folder, not a drawing file"},
      {"dump " + garbage, "garbage.dwg: not a DWG or DXF file we can read"},
      {"info " + truncated, "truncated.dwg: DWG AC1015 (AutoCAD 2000): "},
      {"import " + overflow, "overflow.dxf: the import failed at entity 1 (VDCIRCLE on layer \"Far\"): Overflow"},
      {"convert " + kDxf + " /nonexistent/folder/x.dwg", "/nonexistent/folder/x.dwg: the folder does not exist"},
      {"render " + kDxf + " -o /nonexistent/folder/x.svg", "/nonexistent/folder/x.svg: cannot be written: No such file or directory"},
      {"render " + kDxf + " -o " + kSource + "/examples --format svg", "examples: is a folder"},
      {"job " + kJob + " " + kLibrary + " --svg /nonexistent/x.svg", "/nonexistent/x.svg: cannot be written: No such file or directory"},
      {"job /nonexistent.job " + kLibrary + " --json", "/nonexistent.job: the job file cannot be opened: No such file or directory"},
      {"draw /nonexistent.txt --json", "/nonexistent.txt: cannot be opened: No such file or directory"},
      {"job " + kJob + " --templates /nonexistent.lib --json",
       "/nonexistent.lib: cannot read the template library: No such file or directory"},
      {"info " + newer, "newer.dwg: AC1035: a DWG version newer than we read (the newest we read is AC1032, AutoCAD 2018)"},
  };
  for (const auto& c : cases) {
    const CommandRun r = Vextrane(c.args);
    // These command lines are well formed, so the answer is 1 and not the 2 of bad usage.
    EXPECT_EQ(r.exit_code, 1) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

// Read permission means nothing to root, who runs CI: the case runs only for other users.
TEST(Cli, AFileWithoutReadPermissionSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission; run as another user";
  Scratch scratch;
  // The content is a good drawing, which leaves the permission as the one reason to fail. Taking
  // the permissions away does not hinder the clean-up, since removing a file needs rights on its
  // folder.
  const std::string locked = scratch.Write("locked.dxf", ReadAll(kDxf));
  ::chmod(locked.c_str(), 0);
  const CommandRun r = Vextrane("info " + locked);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("locked.dxf: the file cannot be opened: Permission denied"), std::string::npos) << r.err;
}

TEST(Cli, ProgressOnRequestAndQuietOnRequest) {
  Scratch scratch;
  // --progress stands before the command here and after it in the batch run below, and -q likewise
  // further down: both places must be accepted.
  const CommandRun shown = Vextrane("--progress convert " + kDwg + " " + (scratch / "a.dxf"));
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_NE(shown.err.find("vextrane convert: reading " + kDwg + " ("), std::string::npos) << shown.err;
  // The count is that of the sample drawing, so another sample needs another number here.
  EXPECT_NE(shown.err.find("vextrane convert: writing " + (scratch / "a.dxf") + " (6 entities)"), std::string::npos);
  EXPECT_NE(shown.err.find("vextrane convert: done in "), std::string::npos);
  // Standard error is no terminal here: without --progress nothing is shown.
  EXPECT_EQ(Vextrane("convert " + kDwg + " " + (scratch / "b.dxf")).err, "");
  const std::string jobs = kJob + " " + kSource + "/examples/jobs/door.job";
  const CommandRun batch = Vextrane("batch --progress -j 2 " + kLibrary + " -o " + (scratch / "out") + " " + jobs);
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  // The progress line and the closing summary are separate messages. The run of one job below,
  // without --progress, shows the summary alone and in the singular.
  EXPECT_NE(batch.err.find("vextrane batch: 2/2 jobs, 0 failed"), std::string::npos) << batch.err;
  EXPECT_NE(batch.err.find("vextrane batch: 2 jobs written to"), std::string::npos) << batch.err;
  // The test made no folder named out, so batch has to create it. The file takes its name from
  // door.job.
  EXPECT_TRUE(fs::exists(scratch / "out/door.dwg"));
  const CommandRun dxf = Vextrane("batch --format dxf " + kLibrary + " -o " + (scratch / "dxf") + " " + jobs);
  EXPECT_TRUE(fs::exists(scratch / "dxf/shelf.dxf")) << dxf.err;
  const CommandRun one = Vextrane("batch " + kLibrary + " -o " + (scratch / "one") + " " + kJob);
  EXPECT_EQ(one.err, "vextrane batch: 1 job written to " + (scratch / "one") + "\n");
  // -q: no messages but errors.
  const CommandRun quiet = Vextrane("-q batch --progress " + kLibrary + " -o " + (scratch / "q") + " " + jobs);
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  const CommandRun failing = Vextrane("batch -q " + kLibrary + " -o " + (scratch / "q") + " /nonexistent.job");
  EXPECT_EQ(failing.exit_code, 1);
  EXPECT_NE(failing.err.find("/nonexistent.job: the job file cannot be opened"), std::string::npos) << failing.err;
}

// What the job format works around is drawn as it says, with a warning naming the job and the
// line; --strict makes each an error and writes nothing.
TEST(Cli, JobProblemsAreWarnedAndStrictMakesThemFailures) {
  Scratch scratch;
  // A library with a template but without GEN1, so that the fallback for an unknown template is
  // missing too.
  const std::string no_gen1 = scratch.Write("no_gen1.lib", "[BORE]\nFO,9,0,0,5,5\n");
  const struct {
    std::string job, library, warning;  // one of the job's warnings ("" : none)
  } cases[] = {
      {"garbage\n", kLibrary, "line 1: 'GARBAGE' is no record of a panel job (I, 1 to 6, S, D, T), ignored"},
      {"garbage\n", kLibrary, "no panel record (I,name,length,width,thickness)"},
      {"", kLibrary, "no panel record"},
      {"I,P,800,300,18\n1,NOPE,X=5,Y=5\n2,BORE,X=1,D=8\n1,nope,X=6\n", kLibrary,
       "lines 2, 4: template 'NOPE' is not in the library: GEN1 is drawn instead"},
      {"I,P,800,300,18\n1,,X=5\n", kLibrary, "line 2: no template is named: GEN1 is drawn instead"},
      {"I,P,800,300,18\n1,NOPE,X=5\n", "--templates " + no_gen1,
       "line 2: template 'NOPE' is not in the library: GEN1, drawn instead, is not in the library either"},
      {"I,P,800,300,18\n1,BORE,X=5,D=8\n_0;0;5;5\n", kLibrary,
       "line 3: a contour line counts only directly after a panel record on line 1; ignored"},
      // What the format means to pass over draws no warning: comments, empty lines, contours.
      {"I,P,800,300,18 // panel\n_0;0;800;0;800;300\n\n// a comment\n1,BORE,X=5,Y=5,D=8\n", kLibrary, ""},
  };
  for (const auto& c : cases) {
    const std::string job = scratch.Write("p.job", c.job);
    const CommandRun r = Vextrane("job " + job + " " + c.library + " -o " + (scratch / "p.dwg"));
    EXPECT_EQ(r.exit_code, 0) << c.job << "\n" << r.err;
    // Here an empty warning is itself the expectation: standard error must be silent. Such a job
    // has nothing for --strict to refuse, so the second run is skipped.
    if (c.warning.empty()) {
      EXPECT_EQ(r.err, "") << c.job;
      continue;
    }
    EXPECT_NE(r.err.find("vextrane job: warning: " + job + ": "), std::string::npos) << c.job << "\n" << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.job << "\n" << r.err;
    // The run without --strict has just written this file. It has to go before the strict run, or
    // the check that nothing was written would find the earlier drawing.
    fs::remove(scratch / "p.dwg");
    const CommandRun strict = Vextrane("job " + job + " " + c.library + " -o " + (scratch / "p.dwg") + " --strict");
    EXPECT_EQ(strict.exit_code, 1) << c.job;
    // The same text as the warning, without the word "warning", directly after the job's name.
    // Each problem is given its own such prefix, as the second row expects it for a problem that
    // is not the job's only one.
    EXPECT_NE(strict.err.find("vextrane job: " + job + ": " + c.warning), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("(--strict): nothing written"), std::string::npos) << strict.err;
    EXPECT_FALSE(fs::exists(scratch / "p.dwg")) << c.job;
  }
  // -q silences the warnings, not the drawing.
  const std::string garbage = scratch.Write("g.job", "garbage\n");
  const CommandRun quiet = Vextrane("-q job " + garbage + " " + kLibrary + " -o " + (scratch / "g.dwg"));
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(fs::exists(scratch / "g.dwg"));

  // A job file named as the library: a library of no templates, and every record falls back.
  const CommandRun swapped = Vextrane("job " + kJob + " --templates " + kJob + " --json");
  EXPECT_EQ(swapped.exit_code, 0);
  EXPECT_NE(swapped.err.find("warning: " + kJob + ": the template library holds no templates (no [NAME] line); it "
                             "looks like a panel job"),
            std::string::npos)
      << swapped.err;
  const CommandRun swapped_strict = Vextrane("job " + kJob + " --templates " + kJob + " --json --strict");
  EXPECT_EQ(swapped_strict.exit_code, 1);
  // A problem in the library counts under --strict like one in the job, and the JSON is held back
  // with it.
  EXPECT_EQ(swapped_strict.out, "");

  // batch: each job's warnings under its name; with --strict only the jobs with problems fail.
  const std::string bad = scratch.Write("bad.job", "I,P,800,300,18\n1,NOPE,X=5\n");
  // One good and one bad job in the same run: the bad one makes the exit code 1 without stopping
  // the good one from being written.
  const CommandRun batch = Vextrane("batch --strict " + kLibrary + " -o " + (scratch / "out") + " " + kJob + " " + bad);
  EXPECT_EQ(batch.exit_code, 1);
  EXPECT_NE(batch.err.find("vextrane batch: " + bad + ": line 2: template 'NOPE' is not in the library"), std::string::npos)
      << batch.err;
  EXPECT_NE(batch.err.find("1 of 2 jobs failed"), std::string::npos) << batch.err;
  EXPECT_TRUE(fs::exists(scratch / "out/shelf.dwg"));
  // Has to be checked before the run below, which takes the same job into the same folder without
  // --strict.
  EXPECT_FALSE(fs::exists(scratch / "out/bad.dwg"));
  const CommandRun lenient = Vextrane("batch " + kLibrary + " -o " + (scratch / "out") + " " + bad);
  EXPECT_EQ(lenient.exit_code, 0);
  EXPECT_NE(lenient.err.find("vextrane batch: warning: " + bad + ": line 2:"), std::string::npos) << lenient.err;
}

// SOURCE_DATE_EPOCH matters only to the commands that write a DWG; empty is unset.
TEST(Cli, SourceDateEpochOnlyWhereADwgIsWritten) {
  Scratch scratch;
  for (const char* command : {"job", "batch", "draw", "convert"})
    EXPECT_NE(Vextrane(std::string(command) + " --help").out.find("SOURCE_DATE_EPOCH=SECONDS"), std::string::npos)
        << command;
  EXPECT_EQ(Vextrane("info --help").out.find("SOURCE_DATE_EPOCH"), std::string::npos);
  // The variable has to stand in front of the tool, and Vextrane puts its arguments behind it, so
  // the shell is called directly. info writes no DWG and must not mind a value that is no number.
  EXPECT_EQ(vx::test::RunShell("SOURCE_DATE_EPOCH=word " + std::string(VX_CLI) + " info " + kDxf).exit_code, 0);
  // An empty value gives "SOURCE_DATE_EPOCH= tool ...", which sets the variable to an empty string
  // and does not remove it. The tool has to treat that as unset.
  const auto convert = [&](const std::string& value, const std::string& name) {
    return vx::test::RunShell("SOURCE_DATE_EPOCH=" + value + " " + std::string(VX_CLI) + " convert " + kDxf + " " +
                              (scratch / name));
  };
  const CommandRun word = convert("word", "w.dwg");
  // A bad value counts as bad usage, like a wrong option, and so ends with 2.
  EXPECT_EQ(word.exit_code, 2);
  EXPECT_NE(word.err.find("SOURCE_DATE_EPOCH must be a whole number of seconds"), std::string::npos) << word.err;
  EXPECT_EQ(convert("", "e.dwg").exit_code, 0);
  EXPECT_EQ(convert("86400", "a.dwg").exit_code, 0);
  EXPECT_EQ(convert("86400", "b.dwg").exit_code, 0);
  // With the time fixed, here at one day after the start of 1970, two runs must agree in every
  // byte. The exit codes are checked first, so two missing files cannot pass as equal.
  EXPECT_EQ(ReadAll(scratch / "a.dwg"), ReadAll(scratch / "b.dwg"));
}

}  // namespace

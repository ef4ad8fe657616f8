// The command line against an unlucky user and a hostile input: outputs that cannot be
// written, inputs that cannot be read or are no drawing, runs racing to one file, links and
// leftovers where temporaries go, files that ask for more memory than there is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/model/document.h"
#include "tests/support/hostile_r2004.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
using vx::test::CommandRun;

const std::string kSource = VX_SOURCE_DIR;
const std::string kDxf = kSource + "/tests/render/fixtures/small.dxf";
const std::string kLibrary = "--templates " + kSource + "/examples/templates/furniture.lib";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

const std::string kCli = VX_CLI;

// A shell command line; under the leak checker, fontconfig's caches (reached through Cairo)
// are no leaks of ours.
CommandRun Shell(const std::string& command_line) {
  return vx::test::RunShell("export LSAN_OPTIONS=suppressions=" + kSource + "/tests/sanitizers/lsan.supp; " + command_line);
}

CommandRun Vextrane(const std::string& args) { return Shell(kCli + " " + args); }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Scratch {
 public:
  explicit Scratch(const std::string& name)
      : dir_(fs::temp_directory_path() / ("vx_cli_hardening_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
  const fs::path& Dir() const { return dir_; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path dir_;
};

// A DXF of `lines` lines, large enough that two pictures of it written at once overlap.
std::string ManyLinesDxf(int lines) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    const std::string x = std::to_string(i % 400), y = std::to_string(i / 400);
    text += "0\nLINE\n8\n0\n10\n" + x + "\n20\n" + y + "\n11\n" + y + "\n21\n" + x + "\n";
  }
  return text + "0\nENDSEC\n0\nEOF\n";
}

TEST(CliHardening, AnOutputThatCannotBeWrittenFailsWithTheReason) {
  const std::string commands[] = {"import " + kDxf, "import " + kDxf + " --json", "info " + kDxf, "dump " + kDxf,
                                  "render " + kDxf + " -o - --format svg", "--help", "--version", "import --help"};
  for (const std::string& command : commands) {
    const CommandRun r = Vextrane(command + " > /dev/full");
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << command << "\n" << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << command << "\n" << r.err;
  }
}

// A folder on standard input is a read error, not an empty script: the drawing already
// there stays as it was.
TEST(CliHardening, AReadErrorOnStandardInputSavesNothing) {
  Scratch scratch("stdin");
  const std::string out = scratch.Write("out.dwg", "the drawing of before");
  const CommandRun r = Vextrane("draw - -o " + out + " < " + scratch.Dir().string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("standard input: cannot be read"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(out), "the drawing of before");
}

// Standard input that is no drawing is refused by its first bytes, long before an endless
// device would fill the input's cap (the timeout only keeps a failure from hanging the run).
TEST(CliHardening, StandardInputThatIsNoDrawingIsRefusedAtOnce) {
  for (const char* command : {"import -", "info -", "dump -", "render - -o - --format svg"}) {
    const CommandRun r = Shell("timeout 60 " + kCli + " " + command + " < /dev/zero");
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_NE(r.err.find("standard input: not a DWG or DXF file we can read"), std::string::npos) << command << "\n" << r.err;
  }
  const CommandRun junk = Shell("head -c 3000000 /dev/urandom | " + kCli + " import -");
  EXPECT_EQ(junk.exit_code, 1);
  EXPECT_NE(junk.err.find("not a DWG or DXF file"), std::string::npos) << junk.err;
}

TEST(CliHardening, ImportOfStandardInputLeavesNothingInTheTemporaryFolder) {
  Scratch scratch("tmpdir");
  const CommandRun r = Shell("TMPDIR=" + scratch.Dir().string() + " " + kCli + " import - < " + kDxf);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Vextrane("import " + kDxf).out);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{});
}

TEST(CliHardening, AByteOrderMarkStartsAScriptOrAJobAsNothing) {
  Scratch scratch("bom");
  const std::string bom = "\xEF\xBB\xBF";
  const std::string script = scratch.Write("notepad.txt", bom + "Init \"\" 10\r\nDrawLine 0 0 100 50 0x0000FF 0 1\r\n");
  CommandRun r = Vextrane("draw " + script + " -o " + (scratch / "script.dxf"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(ReadAll(scratch / "script.dxf").find("LINE"), std::string::npos);
  const std::string job = scratch.Write("notepad.job", bom + ReadAll(kSource + "/examples/jobs/shelf.job"));
  r = Vextrane("job " + job + " " + kLibrary + " -o " + (scratch / "job.dwg"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(scratch / "job.dwg"));
}

// Renders racing to one file each write a temporary of their own: the file is one whole
// picture, byte for byte what one render writes, and no temporary is left.
TEST(CliHardening, RendersRacingToOneFileLeaveOneWholePicture) {
  Scratch scratch("race");
  const std::string dxf = scratch.Write("lines.dxf", ManyLinesDxf(80000));
  ASSERT_EQ(Vextrane("render " + dxf + " -o " + (scratch / "alone.svg")).exit_code, 0);
  const std::string alone = ReadAll(scratch / "alone.svg");
  ASSERT_GT(alone.size(), 1000000u);
  const std::string one = kCli + " render " + dxf + " -o " + (scratch / "shared.svg");
  const CommandRun r = Shell(one + " & " + one + " & " + one + " & " + one + " & wait");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(ReadAll(scratch / "shared.svg") == alone) << "the raced picture differs from a picture of one render";
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"alone.svg", "lines.dxf", "shared.svg"}));
}

// A link where the old fixed temporary name was (OUT.part) is neither followed nor removed.
TEST(CliHardening, ALinkBesideThePictureIsLeftAlone) {
  Scratch scratch("link");
  const std::string victim = scratch.Write("victim.txt", "not to be overwritten");
  for (const char* picture : {"out.svg", "out.png"}) {
    fs::create_symlink(victim, scratch / (std::string(picture) + ".part"));
    const CommandRun r = Vextrane("render " + kDxf + " -o " + (scratch / picture));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(scratch / (std::string(picture) + ".part"))) << picture;
  }
  EXPECT_EQ(ReadAll(victim), "not to be overwritten");
}

// A save killed between making its temporary and renaming it leaves the temporary behind;
// the next save into the folder removes it once it is old enough to belong to no running
// save, and leaves a fresh one (another save's, still being written) and other files alone.
TEST(CliHardening, TheTemporaryOfAKilledSaveIsRemovedByTheNextSave) {
  Scratch scratch("killed");
  const std::string stale = scratch.Write(".out.dwg.8117.vxtmp", "half a drawing");
  const std::string fresh = scratch.Write(".other.dwg.42.vxtmp", "a drawing being written");
  const std::string unrelated = scratch.Write(".notes.vxtmp", "not ours");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(stale, old);
  fs::last_write_time(unrelated, old);

  // A real save killed at once: whatever it left is as old as a leftover of last night.
  const std::string save = kCli + " convert " + kDxf + " " + (scratch / "killed.dwg");
  Shell(save + " & sleep 0.05; kill -9 $! 2>/dev/null; wait");
  for (const fs::directory_entry& e : fs::directory_iterator(scratch.Dir()))
    if (e.path().filename().string().starts_with(".killed.dwg.")) fs::last_write_time(e.path(), old);

  const CommandRun r = Vextrane("convert " + kDxf + " " + (scratch / "out.dwg"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> left = scratch.Names();
  std::erase(left, "killed.dwg");  // the killed save may have finished first
  EXPECT_EQ(left, (std::vector<std::string>{".notes.vxtmp", ".other.dwg.42.vxtmp", "out.dwg"}));
  EXPECT_EQ(ReadAll(fresh), "a drawing being written");
}

// Ten MINSERTs of 1000 x 1000 cells of a block of 40 lines ask for 400 million parts: under an
// address-space limit the expansion runs out of memory before its caps, and the import fails
// with that reason instead of ending the process. (The address sanitizer's allocator ends the
// process itself when it runs out, so this runs in the other builds.)
TEST(CliHardening, AnImportThatRunsOutOfMemoryFailsWithTheReason) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's allocator aborts on running out of memory";
  Scratch scratch("memory");
  std::string dxf = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nCELL\n70\n0\n10\n0\n20\n0\n30\n0\n";
  for (int i = 0; i < 40; ++i)
    dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n11\n" + std::to_string(i) + "\n21\n1\n31\n0\n";
  dxf += "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < 10; ++k)
    dxf += "0\nINSERT\n8\n0\n2\nCELL\n10\n" + std::to_string(k * 100000) + "\n20\n0\n30\n0\n70\n1000\n71\n1000\n44\n50\n45\n2\n";
  dxf += "0\nENDSEC\n0\nEOF\n";
  const std::string file = scratch.Write("minserts.dxf", dxf);
  constexpr int kLimitKb = 1500000;
  const CommandRun r = Shell("ulimit -v " + std::to_string(kLimitKb) + "; " + kCli + " import " + file + " > /dev/null");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("minserts.dxf: the import failed: Out of memory"), std::string::npos) << r.err;
}

// The 2004 file whose maps claim a gigabyte reads within a small address space, with a warning.
TEST(CliHardening, AHostileDwgReadsWithinAFewMegabytes) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
  Scratch scratch("hostile");
  vx::drawing::Document doc;
  for (int i = 0; i < 2000; ++i) doc.entities.push_back(vx::drawing::Entity{vx::drawing::LineGeom{{i * 1.0, 0, 0}, {0, i * 1.0, 0}}});
  const std::string own = vx::drawing::dwg::WriteDwg(doc, vx::drawing::dwg::Version::R2004);
  const std::vector<std::uint8_t> hostile =
      vx::testing::HostileR2004File(std::span(reinterpret_cast<const std::uint8_t*>(own.data()), own.size()));
  const std::string file = scratch.Write("hostile.dwg", std::string(hostile.begin(), hostile.end()));
  // What the tool takes without the file (its libraries, threads' stacks), and a little more.
  constexpr int kLimitKb = 400000;
  const CommandRun r = Shell("ulimit -v " + std::to_string(kLimitKb) + "; " + kCli + " info " + file);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("declares 1073741824 bytes"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("2000"), std::string::npos) << r.out;
}

}  // namespace

/*
 * Runs the built command line program as a child process and judges it from outside, by its exit
 * code, its printed text and the files it leaves. Each test puts together an argument string and
 * hands it to Vextrane, which returns both output streams as one text with the exit code. Tests
 * that need scratch files get an empty folder from TempDir and delete it as their last step.
 * Relative paths in the arguments are resolved from the source folder, because the command changes
 * there first.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ran {
  // -1 when the pipe could not be opened or the shell did not exit normally, so it matches neither
  // success nor an expected failure code.
  int exit_code;
  std::string out;  // stdout and stderr
};

// The arguments go to the shell unquoted, so a space splits them and a path containing one would
// arrive in pieces. If the cd fails, && keeps the program from running and the shell's own failure
// code comes back.
Ran Vextrane(const std::string& arguments) {
  std::string command = std::string("cd ") + VX_SOURCE_DIR + " && " + VX_CLI + " " + arguments + " 2>&1";
  Ran ran{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, n);
  // The output has been read to its end by now; pclose then waits for the child and gives a wait
  // status, which must be unpacked to get the exit code.
  int status = pclose(pipe);
  ran.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

const std::string kLibrary = "--templates examples/templates/furniture.lib";

// The process id keeps test processes running at the same time out of each other's folders.
// Removing the folder first clears what an aborted run with the same id may have left.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("vx_cli_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(JobCommand, JsonOfTheShelf) {
  Ran ran = Vextrane("job examples/jobs/shelf.job " + kLibrary + " --json");
  ASSERT_EQ(ran.exit_code, 0) << ran.out;
  // Matches the printed JSON literally, so the key order, the spacing and the three blanks after
  // SHELF all count.
  EXPECT_NE(ran.out.find("\"text\": \"SHELF   800x300x18\", \"point\": [36, 0, 0], \"height\": 72"),
            std::string::npos)
      << ran.out.substr(0, 2000);
  EXPECT_NE(ran.out.find("\"text\": \"800 x 300 x 18 mm\""), std::string::npos);  // the HEADER template
}

TEST(JobCommand, EveryExampleRuns) {
  for (const char* job : {"shelf", "door", "side", "drawer_front"}) {
    Ran ran = Vextrane(std::string("job examples/jobs/") + job + ".job " + kLibrary + " --json");
    EXPECT_EQ(ran.exit_code, 0) << job << ": " << ran.out.substr(0, 500);
    // Errors carry this prefix, so its absence shows that no such message was mixed into the JSON.
    EXPECT_EQ(ran.out.find("vextrane job:"), std::string::npos) << ran.out.substr(0, 500);
  }
}

// Every entity of a job's DWG file is read back by GDAL's CAD driver, a reader nobody here wrote.
TEST(JobCommand, TheDwgOfAJobIsReadByAnIndependentReader) {
  // Checked before the folder is made, so a skipped test leaves nothing behind.
  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "ogrinfo is not installed";
  fs::path dir = TempDir("dwg");
  const std::string dwg = (dir / "side.dwg").string();
  Ran ran = Vextrane("job examples/jobs/side.job " + kLibrary + " -o " + dwg + " --json");
  ASSERT_EQ(ran.exit_code, 0) << ran.out.substr(0, 500);
  std::size_t entities = 0;
  // Counts entities by their "kind" keys in the JSON of the same run that wrote the DWG. This
  // relies on each entity printing that key once and on nothing else printing it.
  for (std::size_t at = ran.out.find("\"kind\""); at != std::string::npos; at = ran.out.find("\"kind\"", at + 1)) {
    ++entities;
  }
  FILE* pipe = popen(("ogrinfo -al -so " + dwg + " 2>&1").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string info;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) info.append(buffer, n);
  pclose(pipe);
  EXPECT_NE(info.find("Feature Count: " + std::to_string(entities)), std::string::npos) << entities << "\n" << info;
  fs::remove_all(dir);
}

TEST(JobCommand, LfAndCrLfJobsGiveTheSameDrawing) {
  fs::path dir = TempDir("crlf");
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/examples/jobs/door.job", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before the program reads it.
  std::ofstream((dir / "door.job").string(), std::ios::binary) << crlf;
  Ran lf = Vextrane("job examples/jobs/door.job " + kLibrary + " --json");
  Ran cr = Vextrane("job " + (dir / "door.job").string() + " " + kLibrary + " --json");
  EXPECT_EQ(lf.exit_code, 0);
  // The two runs name the job by different paths, so equality also requires that the output does
  // not mention the path.
  EXPECT_EQ(lf.out, cr.out);
  fs::remove_all(dir);
}

// A file that cannot be opened gives an empty string, so callers must check separately that there
// was something to read.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// With SOURCE_DATE_EPOCH set, the same job gives the same bytes, dated as it says (the day
// and milliseconds of the AuxHeader's creation date); without it, two runs differ in their
// dates and GUIDs.
TEST(JobCommand, SourceDateEpochGivesTheSameFileEachTime) {
  fs::path dir = TempDir("epoch");
  const std::string job = "job examples/jobs/door.job " + kLibrary + " -o ";
  // The child process inherits this variable; the final 1 replaces any value already set.
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  for (const char* name : {"a.dwg", "b.dwg"}) EXPECT_EQ(Vextrane(job + (dir / name).string()).exit_code, 0);
  setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
  const Ran wrong = Vextrane(job + (dir / "d.dwg").string());
  unsetenv("SOURCE_DATE_EPOCH");
  const std::string a = Bytes(dir / "a.dwg");
  EXPECT_EQ(a, Bytes(dir / "b.dwg"));
  constexpr std::size_t kAuxCreated = 0x61 + 63;
  // Two empty files would compare equal above; this stops the test there, and keeps both four-byte
  // reads below in range.
  ASSERT_GT(a.size(), kAuxCreated + 8);
  // Reads four bytes, lowest first. The cast to an unsigned byte is needed because a negative char
  // would otherwise fill the upper bits with ones.
  auto rl = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(a[at + static_cast<std::size_t>(i)]);
    return v;
  };
  // 1700000000 seconds are 19675 whole days of 86400 seconds, with 80000 seconds left over.
  // 2440588 is the Julian day of 1970-01-01, and the remainder is expected as 80000000
  // milliseconds in the next field.
  EXPECT_EQ(rl(kAuxCreated), 2440588u + 19675u);  // 2023-11-14
  EXPECT_EQ(rl(kAuxCreated + 4), 80'000'000u);    // 22:13:20
  ASSERT_EQ(Vextrane(job + (dir / "c.dwg").string()).exit_code, 0);
  EXPECT_NE(a, Bytes(dir / "c.dwg"));
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_NE(wrong.out.find("SOURCE_DATE_EPOCH must be a whole number of seconds"), std::string::npos) << wrong.out;
  EXPECT_FALSE(fs::exists(dir / "d.dwg"));
  fs::remove_all(dir);
}

// Exit code 2 stands for a wrong command line, 1 for a job that could not be read, drawn or saved.
// Messages are matched as substrings.
TEST(JobCommand, FailuresAreExplained) {
  struct Case {
    std::string arguments;
    int exit_code;
    std::string message;
  };
  fs::path dir = TempDir("fail");
  std::ofstream((dir / "bad.job").string()) << "I,P,100,100,10\n1,BADTPL,X=1,Y=1\n1,BORE,X=5,Y=5,D=2\n";
  std::ofstream((dir / "bad.lib").string()) << "[BADTPL]\nFO,7,{X+Q},0,1,1\n";
  for (const Case& c : std::vector<Case>{
           {"job", 2, "vextrane job: JOB is required"},
           {"job examples/jobs/shelf.job --json", 2, "vextrane job: --templates is required"},
           {"job examples/jobs/shelf.job " + kLibrary, 2, "no output"},
           {"job examples/jobs/shelf.job " + kLibrary + " --bogus", 2, "not expected: --bogus"},
           {"job missing.job " + kLibrary + " --json", 1,
            "vextrane job: missing.job: the job file cannot be opened: No such file or directory"},
           {"job examples " + kLibrary + " --json", 1, "examples: the job file is a folder, not a file"},
           {"job examples/jobs/shelf.job --templates missing.lib --json", 1, "missing.lib"},
           {"job examples/jobs/shelf.job " + kLibrary + " -o /nonexistent-folder/x/shelf.dwg", 1,
            "cannot save the drawing: "},
           {"job " + (dir / "bad.job").string() + " --templates " + (dir / "bad.lib").string() + " --json", 1,
            "the job's drawing stopped early: template BADTPL, line 1, column 9: unknown variable 'Q'"},
       }) {
    Ran ran = Vextrane(c.arguments);
    EXPECT_EQ(ran.exit_code, c.exit_code) << c.arguments << "\n" << ran.out;
    EXPECT_NE(ran.out.find(c.message), std::string::npos) << c.arguments << "\n" << ran.out;
  }
  fs::remove_all(dir);
}

TEST(BatchCommand, RunsJobsOnThreadsAndNamesFailures) {
  fs::path dir = TempDir("batch");
  std::string jobs;
  for (const char* job : {"shelf", "door", "side", "drawer_front"}) jobs += std::string(" examples/jobs/") + job + ".job";
  // The missing job makes the whole batch exit with 1, yet the four examples must still be
  // processed.
  Ran ran = Vextrane("batch -j 3 " + kLibrary + " -o " + (dir / "out").string() + jobs + " missing.job");
  EXPECT_EQ(ran.exit_code, 1) << ran.out;
  EXPECT_NE(ran.out.find("missing.job: the job file cannot be opened: No such file or directory"), std::string::npos)
      << ran.out;
  // The examples either were written or (in a build that cannot write DWG) say why not.
  for (const char* job : {"shelf", "door", "side", "drawer_front"}) {
    bool written = fs::exists(dir / "out" / (std::string(job) + ".dwg"));
    bool explained = ran.out.find(std::string(job) + ".job: cannot save the drawing") != std::string::npos;
    // With two bools, not equal means exactly one holds: a file without a complaint, or a
    // complaint without a file.
    EXPECT_NE(written, explained) << job << "\n" << ran.out;
  }
  Ran usage = Vextrane("batch -j 0 " + kLibrary + " -o x a.job");
  EXPECT_EQ(usage.exit_code, 2);
  // Outputs are named after the job file without its folder, so a/p.job and b/p.job collide on
  // p.dwg. Code 2 shows this is refused as a usage error, not reported as a job that cannot be
  // opened.
  Ran twice = Vextrane("batch " + kLibrary + " -o x a/p.job b/p.job");
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_NE(twice.out.find("two jobs would both write p.dwg"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace

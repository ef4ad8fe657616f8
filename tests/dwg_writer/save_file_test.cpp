// Safe saving: a save that fails leaves an existing file as it was and no temporary file;
// one that succeeds replaces the file whole.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "drawing/engine.h"
#include "drawing/files/files.h"

namespace vx::drawing {
namespace {
namespace fs = std::filesystem;

// Saves documents with SaveFile into a folder made for each test, then judges both the returned
// result and what is left on disk. SetUp creates the folder and TearDown removes it; Write puts an
// older file in place, Read and OtherFiles look at the outcome. Tests that need lower rights or a
// file size limit run the save in a forked child, which reports through its exit code: 0 when the
// save failed as wanted, 1 when it succeeded, 3 when the conditions could not be set up.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test runs going on at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("vx_save_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // ReadOnlyFolderFails takes away write permission, without which an ordinary user could not
    // delete the contents. The error_code forms keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }
  static Document Lines(int n) {
    Document d;
    for (int i = 0; i < n; ++i) d.entities.push_back(Entity{LineGeom{{i * 1.0, 0, 0}, {i * 1.0, 1, 0}}});
    return d;
  }
  // A file that cannot be opened reads as an empty string, so a lost target shows up as a
  // mismatch.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The temporary stream is closed at the end of the statement, so the contents are written out
  // before SaveFile runs.
  static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  // The names in a folder other than the ones expected.
  static int OtherFiles(const fs::path& dir, const std::string& expected) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename() != expected;
    return n;
  }
  fs::path dir_;
};

TEST_F(SaveFileTest, WritesDwgOrDxfByNameAndReplacesAnExistingFile) {
  const fs::path dwg = dir_ / "a.dwg";
  Write(dwg, "old");
  FileResult r = SaveFile(Lines(3), dwg.string());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Read(dwg).substr(0, 6), "AC1015");
  EXPECT_EQ(OtherFiles(dir_, "a.dwg"), 0);
  // The capital extension checks that the format is chosen without regard to case.
  const fs::path dxf = dir_ / "b.DXF";
  r = SaveFile(Lines(3), dxf.string());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_NE(Read(dxf).find("SECTION"), std::string::npos);
}

// The version is a parameter of the save (R2000 without one), and of the engine's saves.
TEST_F(SaveFileTest, SavesTheDwgVersionAskedFor) {
  for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
    const fs::path p = dir_ / (std::string(v.year) + ".dwg");
    const FileResult r = SaveFile(Lines(3), p.string(), FileFormat::kDwg, SaveOptions{v.version, {}});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Read(p).substr(0, 6), v.magic);
    EXPECT_EQ(FileBytes(Lines(3), FileFormat::kDwg, SaveOptions{v.version, {}}).substr(0, 6), v.magic);
  }
  // DXF files are R2000 whatever the DWG version.
  const fs::path dxf = dir_ / "c.dxf";
  ASSERT_TRUE(SaveFile(Lines(3), dxf.string(), FileFormat::kDxf, SaveOptions{dwg::Version::R2018, {}}).ok);
  EXPECT_NE(Read(dxf).find("AC1015"), std::string::npos);
  // A version not written fails the save and leaves no file.
  const FileResult bad = SaveFile(Lines(3), (dir_ / "x.dwg").string(), FileFormat::kDwg, SaveOptions{dwg::Version::R2007, {}});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("2000, 2004, 2010, 2013 or 2018"), std::string::npos) << bad.message;
  EXPECT_FALSE(fs::exists(dir_ / "x.dwg"));

  EngineDocument engine;
  engine.AddLine(Point{0, 0, 0}, Point{1, 1, 0});
  EXPECT_FALSE(engine.SetSaveVersion("2007"));
  EXPECT_FALSE(engine.SetSaveVersion("R14"));
  ASSERT_TRUE(engine.SetSaveVersion("2013"));
  ASSERT_TRUE(engine.Save((dir_ / "e.dwg").string(), kFormatDwg));
  EXPECT_EQ(Read(dir_ / "e.dwg").substr(0, 6), "AC1027");
  ASSERT_TRUE(engine.SetSaveVersion(""));  // the default again
  ASSERT_TRUE(engine.Save((dir_ / "e.dwg").string(), kFormatDwg));
  EXPECT_EQ(Read(dir_ / "e.dwg").substr(0, 6), "AC1015");
}

// Kinds the writers do not carry are named, in model space and in blocks, the most first; the
// save still succeeds, and a document of kinds they carry gives no warning.
TEST_F(SaveFileTest, ASaveNamesTheEntitiesItCouldNotWrite) {
  Document d = Lines(2);
  d.entities.push_back(Entity{OtherGeom{d.AddText("LIGHT")}});
  d.entities.push_back(Entity{OtherGeom{d.AddText("MULTILEADER")}});
  d.entities.push_back(Entity{XlineGeom{{0, 0, 0}, {1, 0, 0}}});
  MlineGeom standard;
  standard.style = "Standard";
  d.entities.push_back(Entity{standard});
  MlineGeom custom;  // of a style the files we write do not hold
  custom.style = "Walls";
  custom.lines = 3;
  d.entities.push_back(Entity{custom});
  Block b;
  b.name = "B";
  b.entities.push_back(Entity{OtherGeom{d.AddText("MULTILEADER")}});
  d.blocks.push_back(b);
  const std::vector<std::string> expected{"4 entities not written: MULTILEADER 2, LIGHT 1, MLINE 1"};
  for (const char* name : {"a.dwg", "a.dxf"}) {
    const FileResult r = SaveFile(d, (dir_ / name).string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.warnings, expected) << name;
    EXPECT_NE(r.message.find(expected[0]), std::string::npos) << r.message;
  }
  const FileResult clean = SaveFile(Lines(2), (dir_ / "b.dwg").string());
  EXPECT_TRUE(clean.warnings.empty());
  EXPECT_TRUE(clean.message.empty());

  EngineDocument engine;
  engine.Data() = d;
  ASSERT_TRUE(engine.Save((dir_ / "e.dwg").string(), kFormatDwg));
  EXPECT_EQ(engine.SaveWarnings(), expected);
}

TEST_F(SaveFileTest, ALinkIsSavedThrough) {
  fs::create_directory(dir_ / "real");
  Write(dir_ / "real" / "r.dwg", "old");
  fs::create_symlink(dir_ / "real" / "r.dwg", dir_ / "link.dwg");
  const FileResult r = SaveFile(Lines(1), (dir_ / "link.dwg").string());
  ASSERT_TRUE(r.ok) << r.message;
  // Renaming a new file onto the link's own path would replace the link and leave the real file
  // old.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dwg"));
  EXPECT_EQ(Read(dir_ / "real" / "r.dwg").substr(0, 6), "AC1015");
  EXPECT_EQ(OtherFiles(dir_ / "real", "r.dwg"), 0);
}

TEST_F(SaveFileTest, MissingFolderFails) {
  const FileResult r = SaveFile(Lines(1), (dir_ / "no" / "such" / "a.dwg").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("folder"), std::string::npos) << r.message;
  // The missing folders must not be created on the way to the failure.
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// A read-only file is not replaced, whoever saves (root could otherwise rename over it).
TEST_F(SaveFileTest, ReadOnlyTargetIsLeftAsItWas) {
  const fs::path target = dir_ / "ro.dwg";
  Write(target, "keep me");
  // A rename needs write permission on the folder, not on the file it replaces, and this folder
  // stays writable. The refusal has to come from the file's own permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const FileResult r = SaveFile(Lines(2), target.string());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Read(target), "keep me");
  EXPECT_EQ(OtherFiles(dir_, "ro.dwg"), 0);
}

TEST_F(SaveFileTest, TargetThatIsNoPlainFileIsRefused) {
  fs::create_directory(dir_ / "sub.dwg");
  EXPECT_FALSE(SaveFile(Lines(1), (dir_ / "sub.dwg").string()).ok);
  EXPECT_TRUE(fs::is_directory(dir_ / "sub.dwg"));
}

// A folder without write permission: checked as an ordinary user (root may write anywhere),
// in a child process that drops to "nobody" when the tests run as root.
TEST_F(SaveFileTest, ReadOnlyFolderFails) {
  const fs::path target = dir_ / "in_ro_folder.dwg";
  Write(target, "keep me");
  // The file itself is open to everyone, which leaves the folder as the only reason to fail.
  fs::permissions(target, fs::perms::all);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    // The child leaves through _exit, so it neither returns into the test runner nor runs TearDown
    // on the folder the parent still needs.
    const FileResult r = SaveFile(Lines(2), target.string());
    ::_exit(r.ok ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code, so this must hold before the code is looked at.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save into a read-only folder succeeded";
  EXPECT_EQ(Read(target), "keep me");
  EXPECT_EQ(OtherFiles(dir_, "in_ro_folder.dwg"), 0);
}

// A full disk: a 64 KiB tmpfs when this process may mount one, else a file size limit
// (RLIMIT_FSIZE) that makes the writes fail the same way, in a child process.
TEST_F(SaveFileTest, FullDiskFailsAndKeepsTheOldFile) {
  const fs::path mnt = dir_ / "small";
  fs::create_directory(mnt);
  // Mounting comes before the old file is written, since a mount hides whatever the folder held
  // before.
  const bool mounted = ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") == 0;
  const fs::path target = mnt / "big.dwg";
  Write(target, "old contents");
  const Document big = Lines(20000);  // about 700 KB
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!mounted) {
      // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails
      // with an error that SaveFile can report.
      std::signal(SIGXFSZ, SIG_IGN);
      // Set only in the child, because an ordinary process cannot raise a lowered hard limit again
      // and later tests would inherit it.
      const rlimit limit{64 * 1024, 64 * 1024};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    }
    const FileResult r = SaveFile(big, target.string());
    ::_exit(r.ok ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The results are collected before unmounting, which discards the tmpfs. The assertions come
  // after it, so that an early return cannot leave the mount behind for TearDown to trip over.
  const std::string after = Read(target);
  const int others = OtherFiles(mnt, "big.dwg");
  if (mounted) ::umount(mnt.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "neither a small tmpfs nor a file size limit is available";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save onto a full disk succeeded";
  EXPECT_EQ(after, "old contents");
  EXPECT_EQ(others, 0) << "a temporary file was left behind";
}

TEST_F(SaveFileTest, DocumentThatCannotBeWrittenLeavesNothing) {
  Document d = Lines(1);
  // The lines are valid until this one coordinate is changed, so the message must be about a
  // number that is not finite.
  std::get<LineGeom>(d.entities[0].geometry).end.x = std::numeric_limits<double>::infinity();
  const FileResult r = SaveFile(d, (dir_ / "bad.dwg").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("finite"), std::string::npos) << r.message;
  // An empty folder rules out both a half-written target and a leftover temporary file.
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace vx::drawing

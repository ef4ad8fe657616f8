#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/error.h"
#include "host/template_library.h"

namespace vx::host {
namespace {

TEST(TemplateLibrary, SectionsOfOneFile) {
  TemplateLibrary lib = TemplateLibrary::Parse(
      "library comment\n[Hole5]\n# a comment line\nFO,7,{X},{Y},{X+5},{Y+5}\n\n  # trailing comment\n[ EDGE ]\r\nLI,7,0,0,1,1\r\nLI,7,1,1,2,2\r\n\r\n[EMPTY]\n",
      "lib");
  EXPECT_EQ(lib.size(), 3u);
  EXPECT_EQ(lib.Var("hole5"), "FO,7,{X},{Y},{X+5},{Y+5}");  // lookup is by the upper-cased name
  EXPECT_EQ(lib.Var("EDGE"), "LI,7,0,0,1,1\r\nLI,7,1,1,2,2");  // CR LF lines, no trailing empties
  EXPECT_EQ(lib.Var("EMPTY"), "");
  EXPECT_EQ(lib.Var("NOSUCH"), "");
  EXPECT_EQ(lib.NameOf(lib.Var("EDGE")), "EDGE");
  // Names are upper-cased beyond ASCII, as the job text is.
  lib.Define("Tür", "LI,7,0,0,1,1");
  EXPECT_EQ(lib.Var("TÜR"), "LI,7,0,0,1,1");
  EXPECT_EQ(lib.NameOf(lib.Var("tür")), "TÜR");
}

TEST(TemplateLibrary, MistakesAreNamed) {
  try {
    TemplateLibrary::Parse("[A]\nx\n[a]\ny\n", "f.lib");
    FAIL();
  } catch (const CadError& e) {
    // Names differing only in case collide, and the line reported is that of the second header.
    EXPECT_STREQ(e.what(), "f.lib, line 3: template [A] is defined twice");
  }
  EXPECT_THROW(TemplateLibrary::Parse("[ ]\n", "f.lib"), CadError);
  EXPECT_THROW(TemplateLibrary::Load("/nonexistent/dir/x.lib"), CadError);
}

// A device is no library: /dev/zero would be read without end (and was taken in cut off after
// 2 GB), /dev/null would pass for an empty library.
TEST(TemplateLibrary, OnlyRegularFilesAreRead) {
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    try {
      TemplateLibrary::Load(device);
      ADD_FAILURE() << device << " was read";
    } catch (const CadError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(device) + ": is not a regular file, so it cannot be a template library");
    }
  }
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("vx_lib_" + std::to_string(::getpid()) + ".lib");
  std::ofstream(file) << "[A]\nx\n";
  EXPECT_EQ(TemplateLibrary::Load(file.string()).Var("A"), "x");
  fs::remove(file);
}

TEST(TemplateLibrary, FolderOfTplFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vx_tpl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  std::ofstream(dir / "hinge.tpl") << "FO,1,0,0,35,35\nFO,7,1,1,2,2\n";
  std::ofstream(dir / "Origin.TPL") << "1,X-\n";
  std::ofstream(dir / "notes.txt") << "ignored";
  TemplateLibrary lib = TemplateLibrary::Load(dir.string());
  // The .TPL extension counts like .tpl, while notes.txt is skipped.
  EXPECT_EQ(lib.size(), 2u);
  // LF input comes back joined by CR LF, without the final line break.
  EXPECT_EQ(lib.Var("Hinge"), "FO,1,0,0,35,35\r\nFO,7,1,1,2,2");
  EXPECT_EQ(lib.Var("ORIGIN"), "1,X-");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx::host

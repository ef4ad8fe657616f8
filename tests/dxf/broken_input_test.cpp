// Damaged and hostile DXF input: a clear message with the place, or the damaged record
// skipped with a warning; never a crash, a hang or an allocation the file does not pay for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#include "drawing/files/files.h"
#include "tests/dxf/dxf_fixture.h"
#include "tests/support/corpus.h"

namespace vx::drawing::dxf {
namespace {

using test::Ascii;
using test::Binary;
using test::EntitiesFile;
using test::GroupList;

TEST(DxfBrokenInput, FailsWithTheFileThePlaceAndTheReason) {
  std::string truncated_binary = Binary(EntitiesFile({{0, "TEXT"}, {1, "abc"}}), true);
  truncated_binary.resize(truncated_binary.size() - 12);
  std::string unknown_code = std::string(kBinarySentinel) + std::string("\x00\x00SECTION\x00\xD0\x07", 12);
  const struct {
    std::string bytes, expect;
  } cases[] = {
      {"  0\nSECTION\n  2\nENTITIES\nxx\nLINE\n", "line 5: a group code was expected"},
      {Ascii(EntitiesFile({{0, "LINE"}, {10, "1,5"}})), "line 8: group 10 needs a number, found \"1,5\""},
      {Ascii(EntitiesFile({{0, "LINE"}, {70, "x"}})), "group 70 needs a whole number"},
      {"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n", "line 7: the file ends after group code 10"},
      {"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n", "the file ends inside the ENTITIES section"},
      {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n", "the file ends inside a table"},
      {"  0\nLINE\n", "line 1: SECTION expected"},
      {"", "not a DXF file"},
      {truncated_binary, "byte offset"},
      {unknown_code, "byte offset 32: unknown group code 2000"},
  };
  for (const auto& c : cases) {
    Document doc;
    FileResult r = test::Read(doc, c.bytes);
    EXPECT_FALSE(r.ok) << c.expect;
    EXPECT_NE(r.message.find("test.dxf: DXF: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.expect), std::string::npos) << r.message;
  }
}

TEST(DxfBrokenInput, DamagedRecordsAreSkippedWithAWarning) {
  Document doc;
  FileResult r = test::Read(doc, Ascii(EntitiesFile({
      {0, "HATCH"}, {2, "SOLID"}, {70, "1"}, {91, "2000000000"}, {92, "2"},  // a count no file can hold
      {0, "HATCH"}, {91, "1"}, {92, "2"}, {93, "3"}, {10, "0"}, {20, "0"},      // runs out of vertices
      {0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "9"},                // unknown edge type
      {0, "LWPOLYLINE"}, {90, "1000000000"},                                  // no vertices at all
      {0, "INSERT"}, {2, "X"}, {70, "0"},
      {0, "LINE"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}})));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_NE(r.message.find("5 warning(s)"), std::string::npos) << r.message;

  // Values at the ends of their range are taken in, not negated or cut into undefined values.
  Document extremes;
  FileResult e = test::Read(extremes, Ascii({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                                             {0, "LAYER"}, {2, "L"}, {62, "-9223372036854775808"},
                                             {370, "9223372036854775807"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                                             {0, "EOF"}}));
  ASSERT_TRUE(e.ok) << e.message;
  EXPECT_TRUE(extremes.layers[1].off);
  EXPECT_EQ(extremes.layers[1].color, 7);
  EXPECT_NE(r.message.find("line 5: HATCH skipped"), std::string::npos) << r.message;
  ASSERT_EQ(doc.entities.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<LineGeom>(doc.entities[0].geometry));
}

// A value that is not a finite number (written as such, or too large for a double) skips its
// entity with a warning naming the handle; the rest of the drawing reads and saves.
TEST(DxfBrokenInput, NonFiniteValuesSkipTheirEntityAndTheRestSaves) {
  const GroupList good{{0, "LINE"}, {5, "2B"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}};
  const struct {
    GroupList entity;
    bool binary;
    std::string why;
  } cases[] = {
      {{{0, "LINE"}, {5, "1A"}, {10, "nan"}, {20, "0"}, {11, "1"}, {21, "1"}}, false, "group 10 holds a value"},
      {{{0, "LINE"}, {5, "1A"}, {10, "nan"}, {20, "0"}, {11, "1"}, {21, "1"}}, true, "group 10 holds a value"},
      {{{0, "CIRCLE"}, {5, "1A"}, {10, "0"}, {20, "0"}, {40, "inf"}}, false, "group 40 holds a value"},
      {{{0, "ARC"}, {5, "1A"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e999"}, {51, "90"}}, false, "group 50"},
      {{{0, "LWPOLYLINE"}, {5, "1A"}, {90, "2"}, {10, "0"}, {20, "-inf"}, {10, "1"}, {20, "1"}}, false, "group 20"},
      {{{0, "POLYLINE"}, {5, "1A"}, {66, "1"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "VERTEX"},
        {10, "NaN"}, {20, "1"}, {0, "SEQEND"}},
       false, "group 10"},
      {{{0, "HATCH"}, {5, "1A"}, {2, "SOLID"}, {70, "1"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "2"},
        {10, "0"}, {20, "0"}, {40, "nan"}, {50, "0"}, {51, "90"}, {73, "1"}},
       false, "group 40"},
      {{{0, "INSERT"}, {5, "1A"}, {2, "B"}, {10, "0"}, {20, "0"}, {41, "inf"}}, false, "group 41"},
      {{{0, "TEXT"}, {5, "1A"}, {10, "0"}, {20, "0"}, {40, "-1e400"}, {1, "t"}}, false, "group 40"},
      // Finite in the file, infinite in the document: the major axis is longer than any double.
      {{{0, "ELLIPSE"}, {5, "1A"}, {10, "0"}, {20, "0"}, {11, "1e308"}, {21, "1e308"}, {40, "0.5"}}, false,
       "it holds a coordinate or size that is not a finite number"},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vx_dxf_nonfinite_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    GroupList entities = c.entity;
    entities.insert(entities.end(), good.begin(), good.end());
    const GroupList file = EntitiesFile(entities);
    Document doc;
    FileResult r = test::Read(doc, c.binary ? Binary(file, true) : Ascii(file));
    const std::string type = c.entity.front().second;
    ASSERT_TRUE(r.ok) << type << ": " << r.message;
    EXPECT_NE(r.message.find(type + " (handle 1A) skipped: " + c.why), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("1 warning(s)"), std::string::npos) << r.message;
    ASSERT_EQ(doc.entities.size(), 1u) << type;
    EXPECT_TRUE(std::holds_alternative<LineGeom>(doc.entities[0].geometry));
    for (const char* out : {"saved.dwg", "saved.dxf"}) {
      FileResult saved = SaveFile(doc, (dir / out).string());
      EXPECT_TRUE(saved.ok) << type << " " << out << ": " << saved.message;
    }
  }
  std::filesystem::remove_all(dir);
}

// Cut and bit-flipped copies of the corpus: every read ends, with a result either way.
TEST(DxfBrokenInput, CutAndFlippedCorpusFilesNeverCrash) {
  std::mt19937 random(20261218);
  int files = 0;
  for (const std::filesystem::path& file : testing::CorpusFiles({"dxf"}, ".dxf")) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++files;
    for (int k = 1; k <= 8; ++k) {
      Document doc;
      test::Read(doc, bytes.substr(0, bytes.size() * static_cast<std::size_t>(k) / 9));
    }
    for (int k = 0; k < 8; ++k) {
      std::string flipped = bytes;
      for (int n = 0; n < 16; ++n) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, flipped.size() - 1)(random);
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (n % 8)));
      }
      Document doc;
      FileResult r = test::Read(doc, flipped);
      if (!r.ok) {
        EXPECT_FALSE(r.message.empty());
      }
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace vx::drawing::dxf

// Damaged copies of real files: cut short at many places and with bits flipped at random.
// The reader must never crash, hang or read outside the file (the sanitizer build checks the
// last), and either read the file (skipping what is damaged, with warnings) or fail with a
// message that names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "tests/support/corpus.h"
#include "tests/support/hostile_r2004.h"
#include "tests/support/r2004_builder.h"

namespace vx::drawing {
namespace {

namespace fs = std::filesystem;

constexpr int kCuts = 24;
constexpr int kFlipRuns = 40;
constexpr int kFlipsPerRun = 8;

std::vector<fs::path> Files() {
  return testing::CorpusFiles({"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
}

void ExpectCleanOutcome(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  Document doc;
  FileResult r = dwg::ReadDwg(doc, bytes, "damaged.dwg");
  if (!r.ok) {
    EXPECT_EQ(r.message.rfind("damaged.dwg: ", 0), 0u) << what << ": " << r.message;
  }
}

TEST(DwgRobustness, TruncatedCopies) {
  for (const fs::path& f : Files()) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int k = 0; k <= kCuts; ++k) {
      std::size_t size = all.size() * static_cast<std::size_t>(k) / kCuts;
      std::vector<std::uint8_t> cut(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size));
      ExpectCleanOutcome(cut, f.filename().string() + " cut to " + std::to_string(size));
    }
  }
}

TEST(DwgRobustness, BitFlippedCopies) {
  std::mt19937 rng(20261218);
  for (const fs::path& f : Files()) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uniform_int_distribution<std::size_t> pos(0, all.size() * 8 - 1);
    for (int run = 0; run < kFlipRuns; ++run) {
      std::vector<std::uint8_t> copy = all;
      for (int k = 0; k < kFlipsPerRun; ++k) {
        std::size_t bit = pos(rng);
        copy[bit / 8] = static_cast<std::uint8_t>(copy[bit / 8] ^ (0x80 >> (bit % 8)));
      }
      ExpectCleanOutcome(copy, f.filename().string() + " flip run " + std::to_string(run));
    }
  }
}

// Damage in the file structure (the sizes and offsets the reader trusts least).
TEST(DwgRobustness, HostileCountsAndOffsets) {
  fs::path f = testing::CorpusFile("AC1015/libredwg__sample_2000.dwg");
  std::ifstream in(f, std::ios::binary);
  std::vector<std::uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(all.size(), 0x61u) << f;
  // Every byte of the file header and locators set to 0xFF in turn, then to 0x00.
  for (std::size_t at = 0x06; at < 0x61; ++at)
    for (std::uint8_t v : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
      std::vector<std::uint8_t> copy = all;
      copy[at] = v;
      ExpectCleanOutcome(copy, "header byte " + std::to_string(at));
    }
}

// Damage inside the sections of 2004 to 2018 files, behind pages whose checksums hold: the
// container passes the bytes on and the header, class, object map and object readers meet it.
TEST(DwgRobustness, DamagedSectionsBehindSoundPages) {
  std::mt19937 rng(20040101);
  for (const char* name : {"AC1018/libredwg__example_2004.dwg", "AC1024/acadsharp__sample_2010.dwg",
                           "AC1032/libredwg__sample_2018.dwg"}) {
    const std::vector<std::uint8_t> real = testing::FileBytes(testing::CorpusFile(name));
    const std::vector<testing::NamedSection> sections = testing::DrawingSectionsOf(real);
    ASSERT_EQ(sections.size(), 4u) << name;
    for (std::size_t target = 0; target < sections.size(); ++target)
      for (int run = 0; run < kFlipRuns / 4; ++run) {
        std::vector<testing::NamedSection> copy = sections;
        std::vector<std::uint8_t>& bytes = copy[target].bytes;
        std::uniform_int_distribution<std::size_t> pos(0, bytes.size() * 8 - 1);
        for (int k = 0; k < kFlipsPerRun; ++k) {
          const std::size_t bit = pos(rng);
          bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] ^ (0x80 >> (bit % 8)));
        }
        if (run % 3 == 2) bytes.resize(bytes.size() * static_cast<std::size_t>(run) / kFlipRuns);
        ExpectCleanOutcome(testing::BuildR2004File(reinterpret_cast<const char*>(real.data()), real[dwg::kR2004MaintenanceAt], copy),
                           std::string(name) + " " + copy[target].name + " run " + std::to_string(run));
      }
  }
}

// A 2004 file whose objects section declares 1 GiB and whose last page claims 0xFFFFFFE0 bytes
// in the page map: the section is no larger than the compressed bytes of its pages expand
// to, and the drawing reads with a warning.
TEST(DwgRobustness, SizesThePageAndSectionMapsClaimBoundNothing) {
  Document doc;
  for (int i = 0; i < 2000; ++i) doc.entities.push_back(Entity{LineGeom{{i * 1.5, 0, 0}, {i * 0.5, 7, 0}}});
  const std::string own = dwg::WriteDwg(doc, dwg::Version::R2004);
  const std::vector<std::uint8_t> hostile =
      testing::HostileR2004File(std::span(reinterpret_cast<const std::uint8_t*>(own.data()), own.size()));
  ASSERT_FALSE(hostile.empty());

  dwg::R2004Container c(hostile);
  EXPECT_TRUE(std::any_of(c.Pages().begin(), c.Pages().end(),
                          [](const auto& p) { return p.second.size == testing::kHostilePageSize; }));
  const std::optional<std::vector<std::uint8_t>> objects = c.Read(dwg::kSectionObjects);
  ASSERT_TRUE(objects);
  const std::size_t pages = c.Find(dwg::kSectionObjects)->pages.size();
  EXPECT_LE(objects->size(), (pages + 1) * dwg::kDefaultMaxPageSize);
  EXPECT_TRUE(std::any_of(c.Warnings().begin(), c.Warnings().end(),
                          [](const std::string& w) { return w.find("declares 1073741824 bytes") != std::string::npos; }));

  Document read;
  const FileResult r = dwg::ReadDwg(read, hostile, "hostile.dwg");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(read.entities.size(), doc.entities.size());
  EXPECT_NE(r.message.find("declares 1073741824 bytes"), std::string::npos) << r.message;
}

// A damaged object map: every message says where (the page, and the entry that is cut short).
TEST(DwgRobustness, ObjectMapFailuresNameTheirPlace) {
  const std::vector<std::uint8_t> all = testing::FileBytes(testing::CorpusFile("AC1015/libredwg__sample_2000.dwg"));
  const dwg::FileMap map = dwg::ReadFileMap(all);
  constexpr std::uint8_t kObjectMapLocator = 2;  // record 2 of the file header's locators
  std::size_t at = 0;
  for (const dwg::Locator& l : map.locators)
    if (l.number == kObjectMapLocator) at = l.seeker;
  ASSERT_GT(at, 0u);
  const std::size_t page = static_cast<std::size_t>(all[at]) << 8 | all[at + 1];
  const auto hex = [](std::size_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%zX", v);
    return std::string(buf);
  };
  const struct {
    std::size_t byte;
    std::uint8_t value;
    std::string message;
  } cases[] = {
      // The last byte of the page's last entry goes on as a modular number would.
      {at + page - 1, 0xFF, "object map page at " + hex(at) + ": data cut short in its entry at 0x"},
      {at, 0xFF, "object map page at " + hex(at) + " has an impossible size"},
      {at + 4, 0x7F, "object map page at " + hex(at) + " places handle"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> copy = all;
    copy[c.byte] = c.value;
    Document doc;
    FileResult r = dwg::ReadDwg(doc, copy, "map.dwg");
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

}  // namespace
}  // namespace vx::drawing

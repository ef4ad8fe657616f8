// Reading 2007 files as a whole, damaged: bytes the Reed-Solomon codes correct change nothing
// in the document (the corrections are warnings), a page of objects lost beyond repair costs
// only its objects, a lost header section fails the read with a clear message, and damage to
// the decompressed sections themselves (files rebuilt around bit-flipped sections) is met as
// in the other versions: skipped with warnings or a clear failure, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "drawing/dwg/container/container_r2007.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/container/r2004_records.h"
#include "drawing/dwg/container/reed_solomon.h"
#include "drawing/model/kinds.h"
#include "tests/support/corpus.h"
#include "tests/support/r2007_file.h"

namespace vx::drawing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Outcome {
  FileResult result;
  dwg::ReadReport report;
  std::vector<std::string> kinds;  // of model space
  std::size_t entities = 0;        // in model space and the blocks
};

Outcome Read(const Bytes& file) {
  Outcome o;
  Document doc;
  o.result = dwg::ReadDwg(doc, file, "damaged.dwg", &o.report);
  for (const Entity& e : doc.entities) o.kinds.emplace_back(KindText(e));
  o.entities = doc.entities.size();
  for (const Block& b : doc.blocks) o.entities += b.entities.size();
  return o;
}

// The file position of a data page and its codeword count (interleaved pages).
struct PagePlace {
  std::size_t at = 0, codewords = 0;
};

PagePlace PlaceOf(const Bytes& file, std::string_view section, std::size_t page) {
  dwg::R2007Container c(file);
  const dwg::R2007Section* s = c.Find(section);
  EXPECT_NE(s, nullptr);
  if (!s || page >= s->pages.size()) return {};
  const dwg::R2007PageRecord& r = s->pages[page];
  return {static_cast<std::size_t>(c.Pages().at(static_cast<std::int64_t>(r.id)).address),
          static_cast<std::size_t>(((r.compressed + 7) / 8 * 8 + 250) / 251)};
}

TEST(DwgReader2007, CorrectedBytesLeaveTheDrawingAsItWas) {
  const Bytes good = testing::FileBytes(testing::CorpusFile("AC1021/libredwg__example_2007.dwg"));
  const Outcome expected = Read(good);
  ASSERT_TRUE(expected.result.ok) << expected.result.message;
  ASSERT_TRUE(expected.report.warnings.empty());
  Bytes bad = good;
  // Two wrong bytes in every codeword of the first page of objects (rows 10 and 200).
  const PagePlace p = PlaceOf(good, dwg::kSectionObjects, 0);
  ASSERT_GT(p.codewords, 10u);
  for (std::size_t b = 0; b < p.codewords; ++b)
    for (std::size_t row : {10, 200}) bad[p.at + row * p.codewords + b] ^= 0xA5;
  const Outcome o = Read(bad);
  ASSERT_TRUE(o.result.ok) << o.result.message;
  EXPECT_EQ(o.kinds, expected.kinds);
  EXPECT_EQ(o.report.entity_handles, expected.report.entity_handles);
  ASSERT_EQ(o.report.warnings.size(), 1u);
  EXPECT_NE(o.report.warnings[0].find(std::to_string(2 * p.codewords) + " damaged bytes corrected"), std::string::npos)
      << o.report.warnings[0];
  EXPECT_NE(o.result.message.find("read with 1 warning: "), std::string::npos) << o.result.message;
}

TEST(DwgReader2007, APageOfObjectsLostBeyondRepairCostsOnlyItsObjects) {
  const Bytes good = testing::FileBytes(testing::CorpusFile("AC1021/acadsharp__sample_AC1021.dwg"));
  const Outcome expected = Read(good);
  ASSERT_TRUE(expected.result.ok);
  Bytes bad = good;
  const PagePlace p = PlaceOf(good, dwg::kSectionObjects, 1);  // a page that holds entities
  ASSERT_GT(p.codewords, 0u);
  for (std::size_t i = 0; i < 20 * p.codewords; ++i) bad[p.at + 1000 + i] ^= 0x3C;
  const Outcome o = Read(bad);
  ASSERT_TRUE(o.result.ok) << o.result.message;
  ASSERT_FALSE(o.report.warnings.empty());
  EXPECT_NE(o.report.warnings[0].find("of section AcDb:AcDbObjects at 0x"), std::string::npos) << o.report.warnings[0];
  EXPECT_NE(o.report.warnings[0].find("is lost"), std::string::npos) << o.report.warnings[0];
  EXPECT_LT(o.entities, expected.entities);
  EXPECT_GT(o.entities, expected.entities / 2);
}

TEST(DwgReader2007, ALostHeaderSectionFailsTheReadNamingIt) {
  const Bytes good = testing::FileBytes(testing::CorpusFile("AC1021/acadsharp__sample_2007.dwg"));
  Bytes bad = good;
  const PagePlace p = PlaceOf(good, dwg::kSectionHeader, 0);
  for (std::size_t i = 0; i < 20 * p.codewords; ++i) bad[p.at + i] ^= 0x3C;
  const Outcome o = Read(bad);
  EXPECT_FALSE(o.result.ok);
  EXPECT_EQ(o.result.message.rfind("damaged.dwg: DWG AC1021 (AutoCAD 2007): page ", 0), 0u) << o.result.message;
  EXPECT_NE(o.result.message.find("of section AcDb:Header"), std::string::npos) << o.result.message;
}

// Files rebuilt around damaged sections: the container is sound, the objects, header, classes
// and object map inside are not.
TEST(DwgReader2007, DamagedSectionsInASoundContainer) {
  std::mt19937 rng(2007);
  for (const fs::path& f : testing::CorpusFiles({"AC1021"})) {
    const Bytes file = testing::FileBytes(f);
    dwg::R2007Container c(file);
    std::vector<testing::R2007SectionSpec> specs;
    for (const dwg::R2007Section& s : c.Sections())
      specs.push_back({s.name, *c.Read(s.name), s.entry.encoding, static_cast<std::size_t>(s.entry.max_page_size)});
    for (int run = 0; run < 12; ++run) {
      std::vector<testing::R2007SectionSpec> damaged = specs;
      for (auto& s : damaged) {
        if (s.name != dwg::kSectionObjects && s.name != dwg::kSectionHeader && s.name != dwg::kSectionClasses &&
            s.name != dwg::kSectionHandles)
          continue;
        if (s.bytes.empty()) continue;
        std::uniform_int_distribution<std::size_t> bit(0, s.bytes.size() * 8 - 1);
        const int flips = s.name == dwg::kSectionObjects ? 64 : 4;
        for (int i = 0; i < flips; ++i) {
          const std::size_t b = bit(rng);
          s.bytes[b / 8] = static_cast<std::uint8_t>(s.bytes[b / 8] ^ (0x80 >> (b % 8)));
        }
      }
      const Outcome o = Read(testing::R2007FileBuilder().Build(damaged));
      if (!o.result.ok) {
        EXPECT_EQ(o.result.message.rfind("damaged.dwg: ", 0), 0u) << o.result.message;
      }
    }
  }
}

}  // namespace
}  // namespace vx::drawing

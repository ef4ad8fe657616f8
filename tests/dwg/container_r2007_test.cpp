// The container of DWG 2007 files on the real files of the corpus: the Reed-Solomon codes, the
// decompressor, the file header, page map, section map and data pages, each section decoded
// and checked; then damaged copies, where a few wrong bytes per codeword are corrected and
// more give a clear error (or, for the file header and the maps, the reader takes the copy).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/container/container_r2007.h"
#include "drawing/dwg/container/r2004_records.h"
#include "drawing/dwg/container/lz77_r2007.h"
#include "drawing/dwg/container/reed_solomon.h"
#include "drawing/dwg/container/sentinels.h"
#include "tests/support/corpus.h"
#include "tests/support/r2007_file.h"

namespace vx::drawing::dwg {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::vector<fs::path> Files() { return testing::CorpusFiles({"AC1021"}); }

// Shares its name with the container's Read method. It holds its contents by value, so a result
// outlives the container it was read from.
struct Read {
  std::vector<std::string> names;
  std::vector<Bytes> sections;  // parallel to names
  std::vector<std::string> warnings;
};

// Opens the container and reads every section under the default policy for lost pages, so damage
// beyond repair leaves here as a DwgFormatError. Tests that expect a refusal wrap the whole call.
// The size check runs for every caller, damaged copies included.
Read ReadAll(const Bytes& file) {
  R2007Container c(file);
  Read r;
  for (const R2007Section& s : c.Sections()) {
    r.names.push_back(s.name);
    r.sections.push_back(*c.Read(s.name));
    EXPECT_EQ(r.sections.back().size(), s.entry.size) << s.name;
  }
  // Taken after the loop because reading a section can itself add warnings, for example when
  // damaged bytes of a page are corrected.
  r.warnings = c.Warnings();
  return r;
}

// The size test comes first so that memcmp never reads past a short section; such a section simply
// does not match.
bool StartsWith(const Bytes& b, const Sentinel& s) {
  return b.size() >= s.size() && std::memcmp(b.data(), s.data(), s.size()) == 0;
}

TEST(R2007Container, EverySectionOfTheCorpusFilesDecodesAndPassesItsChecks) {
  auto files = Files();
  // Without a fixed count, an empty corpus would let the loop below pass without checking a file.
  ASSERT_EQ(files.size(), 3u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const Bytes file = testing::FileBytes(f);
    Read r = ReadAll(file);
    // The streamed text is evaluated only when the expectation fails, and then the list has a
    // front element.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    // A missing section is recorded as a failure and comes back empty, so the checks below fail
    // one by one instead of stopping the test.
    auto bytes = [&](std::string_view name) -> Bytes {
      for (std::size_t i = 0; i < r.names.size(); ++i)
        if (r.names[i] == name) return r.sections[i];
      ADD_FAILURE() << "no section " << name;
      return {};
    };
    EXPECT_TRUE(StartsWith(bytes(kSectionHeader), kHeaderBegin));
    EXPECT_TRUE(StartsWith(bytes(kSectionClasses), kClassesBegin));
    EXPECT_TRUE(StartsWith(bytes("AcDb:Preview"), kPreviewBegin));
    EXPECT_FALSE(bytes(kSectionHandles).empty());
    const Bytes objects = bytes(kSectionObjects);
    ASSERT_GE(objects.size(), 4u);
    // The first four bytes form a little-endian number: CA 0D 00 00 gives 0xCA | 0x0D << 8 =
    // 0x0DCA. The assertion above keeps the four indexes in range.
    EXPECT_EQ(objects[0] | objects[1] << 8 | objects[2] << 16 | objects[3] << 24, 0x0DCA);
  }
}

// --- Reed-Solomon on its own ---------------------------------------------------------------

TEST(ReedSolomon, CorrectsUpToItsLimitAndDetectsMoreInSystemCodewords) {
  std::mt19937 rng(2007);
  // The second range leaves out 0 because XOR with 0 changes nothing, and the test counts on each
  // damaged byte really being different.
  std::uniform_int_distribution<int> byte(0, 255), value(1, 255);
  for (RsCode code : {RsCode::kSystemPages, RsCode::kDataPages}) {
    const std::size_t t = RsCorrectable(code);
    for (int trial = 0; trial < 200; ++trial) {
      std::array<std::uint8_t, kRsCodewordSize> good{};
      // Only the data part is filled; RsEncode writes the parity behind it, which completes the
      // codeword.
      for (std::size_t i = 0; i < RsDataSize(code); ++i) good[i] = static_cast<std::uint8_t>(byte(rng));
      RsEncode(code, good.data());
      // RsCorrect works in place, so it gets a temporary copy and the reference codeword stays as
      // encoded.
      ASSERT_TRUE(RsCorrect(code, std::array(good).data()).ok);
      // Codes of this kind have a minimum distance of 2t + 1, so up to 2t errors cannot turn one
      // codeword into another. They can still land within t bytes of a different one, which is why
      // the two codes are held to different expectations beyond t.
      for (std::size_t errors = 1; errors <= 2 * t; ++errors) {
        auto w = good;
        // Shuffling all the positions and using the first few gives distinct ones. Drawing
        // positions at random could hit a byte twice, and the corrected count would then differ
        // from errors.
        std::vector<std::size_t> at(kRsCodewordSize);
        for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
        std::shuffle(at.begin(), at.end(), rng);
        for (std::size_t e = 0; e < errors; ++e) w[at[e]] = static_cast<std::uint8_t>(w[at[e]] ^ value(rng));
        const RsOutcome r = RsCorrect(code, w.data());
        if (errors <= t) {
          ASSERT_TRUE(r.ok) << errors;
          EXPECT_EQ(r.corrected, errors);
          EXPECT_EQ(w, good);
        } else if (code == RsCode::kSystemPages) {
          // Eight bytes of redundancy to spare: too many errors are found out, not "corrected".
          EXPECT_FALSE(r.ok) << errors << " errors, trial " << trial;
        } else if (r.ok) {
          // Two bytes spare: a wrong codeword may be taken for another one; the page checksum
          // catches that (tested on pages below).
          EXPECT_NE(w, good);
        }
      }
    }
  }
}

// The parity our encoder computes is the parity AutoCAD stored: the code and the byte order
// match the files (the file header's three codewords interleave at 0x80).
TEST(ReedSolomon, EncoderAgreesWithTheFilesFileHeaderCodewords) {
  for (const fs::path& f : Files()) {
    const Bytes file = testing::FileBytes(f);
    for (std::size_t b = 0; b < 3; ++b) {
      std::array<std::uint8_t, kRsCodewordSize> stored{}, made{};
      // Byte i of codeword b lies i * 3 + b bytes after 0x80, so byte 2 of codeword 1 is at 0x87.
      for (std::size_t i = 0; i < kRsCodewordSize; ++i) stored[i] = file[0x80 + i * 3 + b];
      made = stored;
      // The 16 bytes after the 239 data bytes are the parity. They are cleared so that a match can
      // come only from RsEncode, not from the stored bytes copied a line earlier.
      std::fill(made.begin() + 239, made.end(), std::uint8_t{0});
      RsEncode(RsCode::kSystemPages, made.data());
      EXPECT_EQ(made, stored) << f.filename() << " codeword " << b;
    }
  }
}

// --- The decompressor on hostile streams ----------------------------------------------------

TEST(Lz77R2007, RefusesStreamsThatReachOutside) {
  struct Case {
    const char* what;
    Bytes in;
    std::size_t out;
  };
  const Case cases[] = {
      {"literal run longer than the input", {0x05, 1, 2, 3}, 64},
      {"literal run longer than the output", {0x00, 1, 2, 3, 4, 5, 6, 7, 8}, 4},
      {"extended length cut short", {0x0F, 0xFF, 0x01}, 1 << 20},
      {"back reference before the start", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x1F, 0x40, 0x00}, 64},
      {"copy beyond the output", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x1F, 0x00, 0x00}, 12},
      {"instruction cut short", {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x2F, 0x01}, 64},
      {"empty first run", {0x20, 0, 0, 0x08}, 64},
  };
  for (const Case& c : cases) {
    // The room matters as much as the stream. In the second case eight literals meet four bytes of
    // output, and in the fifth only 12 - 8 = 4 bytes are left for the copy.
    Bytes out(c.out);
    EXPECT_THROW(DecompressR2007(c.in, out), DwgFormatError) << c.what;
  }
  // A literal run of eight, then a copy of the eight bytes just written (offset 8).
  Bytes out(16);
  // Together the literals and the copy fill the 16 bytes exactly, so a copy may end at the last
  // byte of the output. The return value is the number of bytes written.
  const Bytes ok = {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x15, 0x07, 0x00};
  EXPECT_EQ(DecompressR2007(ok, out), 16u);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Our compressor's streams open to what went in: short and long literal runs, near and far
// copies, long repeats, and every section of the corpus files.
TEST(Lz77R2007, CompressedStreamsOpenToTheirInput) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<Bytes> inputs;
  // Random bytes offer few repeats, so these inputs mostly exercise literal runs, with lengths on
  // both sides of 8, 23 and 32.
  for (std::size_t n : {1, 7, 8, 22, 23, 24, 31, 32, 33, 300, 70000}) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
    inputs.push_back(b);
  }
  inputs.push_back(Bytes(1 << 20, 0));
  Bytes pattern;
  // The text repeats every 10 bytes and moves up one letter every 7000: position 0 holds 'a',
  // position 7000 holds 'b'. Copies are plentiful within a stretch, and the repeat breaks at each
  // shift.
  for (int i = 0; i < 50000; ++i) pattern.push_back(static_cast<std::uint8_t>("abcdefghij"[i % 10] + (i / 7000)));
  inputs.push_back(pattern);
  // The inner range is a member of the temporary that ReadAll returns, which keeps that temporary
  // alive for the whole loop, so its sections can be moved out.
  for (const fs::path& f : Files())
    for (Bytes& b : ReadAll(testing::FileBytes(f)).sections) inputs.push_back(std::move(b));
  for (const Bytes& in : inputs) {
    const Bytes packed = CompressR2007(in);
    Bytes out(in.size());
    ASSERT_EQ(DecompressR2007(packed, out), in.size()) << in.size();
    EXPECT_EQ(out, in);
  }
}

// --- Files made here: the builder's output reads back, hostile maps and headers are refused ---

std::vector<testing::R2007SectionSpec> SectionsOf(const fs::path& f) {
  const Bytes file = testing::FileBytes(f);
  R2007Container c(file);
  // Encoding and page size go along with the bytes, so the builder is given the same settings the
  // real file used for each section.
  std::vector<testing::R2007SectionSpec> specs;
  for (const R2007Section& s : c.Sections())
    specs.push_back({s.name, *c.Read(s.name), s.entry.encoding, static_cast<std::size_t>(s.entry.max_page_size)});
  return specs;
}

TEST(R2007Container, ReadsBackWhatTheBuilderMakesOfTheCorpusSections) {
  for (const fs::path& f : Files()) {
    const auto specs = SectionsOf(f);
    const Bytes built = testing::R2007FileBuilder().Build(specs);
    R2007Container c(built);
    ASSERT_EQ(c.Sections().size(), specs.size());
    for (const auto& spec : specs) EXPECT_EQ(*c.Read(spec.name), spec.bytes) << spec.name;
    EXPECT_TRUE(c.Warnings().empty());
  }
}

// Writes v in little-endian order over eight bytes that must already exist, since nothing is
// resized or bounds-checked. With v = 1 << 40 only the byte at + 5 becomes 1 and the other seven
// become 0.
void SetU64(Bytes& b, std::size_t at, std::uint64_t v) {
  for (std::size_t i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(R2007Container, RefusesHostileMapsAndHeadersWithAClearMessage) {
  // The edits below use fixed offsets into the maps of this one file. The page records follow the
  // section's name, so a different first section, or a name of another length, would make them hit
  // other fields.
  const auto specs = SectionsOf(testing::CorpusFile("AC1021/acadsharp__sample_2007.dwg"));
  // The first section map entry is AcDb:AppInfoHistory (a name of 20 characters, one page).
  constexpr std::size_t kFirstPage = kR2007SectionEntrySize + 2 * 21;
  struct Case {
    const char* what;
    testing::R2007Edits edits;
    const char* message;
  };
  // The three edits of a case change the page map, the section map and the file header, in that
  // order. A page map entry takes 16 bytes, size first and page id at + 8, so 16 * 3 is the fourth
  // entry. The case that moves the page map sets both offsets, because the reader would otherwise
  // turn to the second copy.
  const Case cases[] = {
      {"a page beyond the end of the file", {[](Bytes& m) { SetU64(m, 16 * 3, std::uint64_t{1} << 40); }, {}, {}},
       "beyond the end of the file"},
      {"a page listed twice", {[](Bytes& m) { SetU64(m, 16 * 3 + 8, 3); }, {}, {}}, "lists page 3 twice"},
      {"a section name of a megabyte", {{}, [](Bytes& m) { SetU64(m, 0x20, 1 << 20); }, {}}, "section name of 1048576 bytes"},
      {"more pages than the map holds", {{}, [](Bytes& m) { SetU64(m, 0x38, 1'000'000'000); }, {}}, "lists more pages"},
      {"an unknown encoding", {{}, [](Bytes& m) { SetU64(m, 0x30, 7); }, {}}, "unknown encoding 7"},
      {"the page map outside the file", {{}, {}, [](R2007FileHeader& h) { h.page_map_offset = h.page_map2_offset = 1ull << 50; }},
       "the page map is not in the file"},
      {"a page map of a terabyte", {{}, {}, [](R2007FileHeader& h) { h.page_map_size = 1ull << 40; }}, "impossible sizes"},
      {"a section map stored a billion times", {{}, {}, [](R2007FileHeader& h) { h.section_map_copies = 1'000'000'000; }},
       "stored 1000000000 times"},
  };
  for (const Case& c : cases) {
    const Bytes file = testing::R2007FileBuilder().Build(specs, c.edits);
    try {
      // Constructing the container must be enough to raise the error; no section is read here.
      R2007Container container(file);
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const DwgFormatError& e) {
      // Matching part of the message makes sure the file was refused for the damage made here and
      // not for some other reason.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }

  // Page records that point outside their section or to no page, a section too large for the
  // file, an encrypted section: the maps read, the section does not.
  struct SectionCase {
    const char* what;
    std::function<void(Bytes&)> edit;
    const char* message;
  };
  const SectionCase section_cases[] = {
      {"a page beyond its section", [](Bytes& m) { SetU64(m, kFirstPage, 1 << 30); }, "reaches beyond the section"},
      {"a page that is not there", [](Bytes& m) { SetU64(m, kFirstPage + 0x10, 999); }, "missing from the page map"},
      {"a section of a terabyte", [](Bytes& m) { SetU64(m, 0, 1ull << 40); }, "more than a file of this size holds"},
      {"an encrypted section", [](Bytes& m) { SetU64(m, 0x10, 1); }, "is encrypted"},
      {"a page that fails its checksum", [](Bytes& m) { SetU64(m, kFirstPage + 0x28, 12345); }, "fails its checksum"},
  };
  for (const SectionCase& c : section_cases) {
    const Bytes file = testing::R2007FileBuilder().Build(specs, {{}, c.edit, {}});
    // Built outside the try block on purpose: an exception from the constructor would fail the
    // test, since these edits must surface only when the section is read.
    R2007Container container(file);
    try {
      container.Read("AcDb:AppInfoHistory");
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const DwgFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// --- Damaged copies -------------------------------------------------------------------------

// The file positions of every codeword of every data page of the file.
std::vector<std::vector<std::size_t>> DataCodewords(const R2007Container& c) {
  std::vector<std::vector<std::size_t>> out;
  for (const R2007Section& s : c.Sections())
    for (const R2007PageRecord& p : s.pages) {
      const std::size_t at = static_cast<std::size_t>(c.Pages().at(static_cast<std::int64_t>(p.id)).address);
      // Pages are padded to a multiple of 8 and then cut into codewords of 251 data bytes, both
      // rounded up. With 1001 compressed bytes, padded is 1008 and blocks is (1008 + 250) / 251 =
      // 5.
      const std::size_t padded = static_cast<std::size_t>((p.compressed + 7) / 8 * 8);
      const std::size_t blocks = (padded + 250) / 251;
      for (std::size_t b = 0; b < blocks; ++b) {
        std::vector<std::size_t> w;
        if (s.entry.encoding == kR2007Interleaved) {
          // Interleaved codewords take turns byte by byte: with 5 blocks, byte 1 of codeword 2 is
          // at + 7.
          for (std::size_t i = 0; i < kRsCodewordSize; ++i) w.push_back(at + i * blocks + b);
        } else {
          // Otherwise the data lies in order and the parity of all codewords follows it, four
          // bytes each. The last codeword may be short: of 1008 bytes it holds 1008 - 4 * 251 = 4,
          // plus its parity.
          for (std::size_t i = b * 251; i < std::min(padded, b * 251 + 251); ++i) w.push_back(at + i);
          for (std::size_t i = 0; i < 4; ++i) w.push_back(at + padded + b * 4 + i);
        }
        out.push_back(std::move(w));
      }
    }
  return out;
}

// Changes exactly the given number of distinct bytes of one codeword, or all of them if it is
// shorter. Positions come from a shuffled copy and the XOR value is never 0, so callers can count
// on the number when they compare it with what the code corrects.
void Damage(Bytes& file, const std::vector<std::size_t>& codeword, std::size_t errors, std::mt19937& rng) {
  std::vector<std::size_t> at = codeword;
  std::shuffle(at.begin(), at.end(), rng);
  std::uniform_int_distribution<int> value(1, 255);
  for (std::size_t e = 0; e < errors && e < at.size(); ++e)
    file[at[e]] = static_cast<std::uint8_t>(file[at[e]] ^ value(rng));
}

bool AnyWarningHas(const std::vector<std::string>& warnings, std::string_view text) {
  for (const std::string& w : warnings)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

TEST(R2007Container, CorrectsTwoWrongBytesInEveryDataCodewordAndEightInTheFileHeader) {
  std::mt19937 rng(12);
  for (const fs::path& f : Files()) {
    SCOPED_TRACE(f.filename().string());
    const Bytes good = testing::FileBytes(f);
    const Read expected = ReadAll(good);
    Bytes bad = good;
    // The temporary container is gone once the loop starts, which is fine because DataCodewords
    // returns plain positions by value. Two errors per codeword is the most the data page code
    // corrects.
    for (const auto& w : DataCodewords(R2007Container(good))) Damage(bad, w, 2, rng);
    for (std::size_t b = 0; b < 3; ++b) {
      std::vector<std::size_t> w;
      for (std::size_t i = 0; i < kRsCodewordSize; ++i) w.push_back(0x80 + i * 3 + b);
      Damage(bad, w, 8, rng);
    }
    // The page map's first bytes: byte 0 of its first codewords.
    for (std::size_t i = 0; i < 8; ++i) bad[0x480 + i] = static_cast<std::uint8_t>(~bad[0x480 + i]);
    // The header warning expected below counts 3 codewords with 8 errors each, 24 in all. The page
    // map warning counts the 8 inverted bytes.
    const Read r = ReadAll(bad);
    EXPECT_EQ(r.sections, expected.sections);
    EXPECT_TRUE(AnyWarningHas(r.warnings, "the file header at 0x80: 24 damaged bytes corrected"));
    EXPECT_TRUE(AnyWarningHas(r.warnings, "the page map at 0x480: 8 damaged bytes corrected"));
    EXPECT_TRUE(AnyWarningHas(r.warnings, "of section AcDb:AcDbObjects at 0x"));
    EXPECT_FALSE(AnyWarningHas(r.warnings, "lost"));
  }
}

TEST(R2007Container, DamageBeyondRepairInADataPageIsAClearErrorOrALostPage) {
  const Bytes good = testing::FileBytes(testing::CorpusFile("AC1021/libredwg__example_2007.dwg"));
  const R2007Container c(good);
  const R2007Section* header = c.Find(kSectionHeader);
  ASSERT_NE(header, nullptr);
  // Only the first page is damaged below, so the later check for all zeros holds only if the
  // section has no other page.
  ASSERT_EQ(header->pages.size(), 1u);
  const std::size_t at = static_cast<std::size_t>(c.Pages().at(static_cast<std::int64_t>(header->pages[0].id)).address);
  Bytes bad = good;
  // XOR with a nonzero value changes all 24 bytes. Interleaving spreads neighbours over the
  // codewords, so a page of 8 codewords gets 3 errors in each, one more than can be corrected;
  // from 12 codewords on, the damage would be repairable.
  for (std::size_t i = 0; i < 24; ++i) bad[at + 100 + i] = static_cast<std::uint8_t>(bad[at + 100 + i] ^ 0x5A);
  R2007Container damaged(bad);  // the maps are intact
  try {
    damaged.Read(kSectionHeader);
    ADD_FAILURE() << "damage beyond repair went unnoticed";
  } catch (const DwgFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("of section AcDb:Header at 0x"), std::string::npos) << e.what();
  }
  // The same container is asked again after the exception, this time to fill lost pages with
  // zeros. The single warning expected below also shows that the failed read left none behind.
  const Bytes zeros = *damaged.Read(kSectionHeader, LostPages::kZeroAndWarn);
  EXPECT_EQ(zeros, Bytes(zeros.size(), 0));
  ASSERT_EQ(damaged.Warnings().size(), 1u);
  EXPECT_NE(damaged.Warnings()[0].find("is lost"), std::string::npos) << damaged.Warnings()[0];
}

TEST(R2007Container, AFileHeaderOrPageMapBeyondRepairIsReadFromItsCopy) {
  const Bytes good = testing::FileBytes(testing::CorpusFile("AC1021/acadsharp__sample_AC1021.dwg"));
  const Read expected = ReadAll(good);
  Bytes bad = good;
  // Each fill wipes whole codewords, leaving nothing to correct, so the reader has to fall back on
  // the copies elsewhere in the file.
  std::fill(bad.begin() + 0x80, bad.begin() + 0x480, std::uint8_t{0x33});   // the file header
  std::fill(bad.begin() + 0x480, bad.begin() + 0x680, std::uint8_t{0xCC});  // the first page map
  const Read r = ReadAll(bad);
  EXPECT_EQ(r.sections, expected.sections);
  EXPECT_TRUE(AnyWarningHas(r.warnings, "was read instead"));
  EXPECT_TRUE(AnyWarningHas(r.warnings, "the page map was read from its second copy"));

  // Both copies of the file header lost: a clear error naming both places.
  std::fill(bad.end() - 0x400, bad.end(), std::uint8_t{0x33});
  // The damage at 0x80 is still in place from above, so with the last 0x400 bytes overwritten too,
  // neither header can be read. This has to come after the successful read, which needed that
  // copy.
  try {
    R2007Container lost(bad);
    ADD_FAILURE() << "a lost file header went unnoticed";
  } catch (const DwgFormatError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("the file header at 0x80 is damaged beyond repair"), std::string::npos) << m;
    EXPECT_NE(m.find("and so is its copy at 0x"), std::string::npos) << m;
  }
}

TEST(R2007Container, TruncatedAndBitFlippedCopiesFailCleanly) {
  std::mt19937 rng(99);
  for (const fs::path& f : Files()) {
    const Bytes good = testing::FileBytes(f);
    for (int k = 0; k < 16; ++k) {
      // Keeps k sixteenths of the file, from nothing at k = 0 to all but the last sixteenth at k =
      // 15.
      Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * static_cast<std::size_t>(k) / 16));
      EXPECT_THROW(ReadAll(cut), DwgFormatError) << f.filename() << " cut " << k;
    }
    std::uniform_int_distribution<std::size_t> bit(0, good.size() * 8 - 1);
    for (int run = 0; run < 20; ++run) {
      Bytes bad = good;
      // Bits are numbered from the top of each byte: b = 10 flips 0x20 in byte 1. The same bit may
      // be drawn twice and flip back, so 64 is an upper limit.
      for (int i = 0; i < 64; ++i) {
        const std::size_t b = bit(rng);
        bad[b / 8] = static_cast<std::uint8_t>(bad[b / 8] ^ (0x80 >> (b % 8)));
      }
      // Either outcome is accepted, because the flips may be few enough per codeword to be
      // corrected. Any other type of exception, a crash or a section of the wrong size still fails
      // the test.
      try {
        ReadAll(bad);
      } catch (const DwgFormatError&) {
      }
    }
  }
}

}  // namespace
}  // namespace vx::drawing::dwg

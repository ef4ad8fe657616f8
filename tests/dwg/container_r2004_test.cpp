// The container of R2004-family files (AC1018, AC1024, AC1027, AC1032): the shared pieces
// (magic sequence, CRC-32, page checksum, LZ77) on known values and hand-made streams, every
// corpus file's sections decoded with all checksums matching, and damaged copies refused
// with a message or read with a warning.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/bits/crc32.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/lz77_r2004.h"
#include "drawing/dwg/container/lz77_r2004_encoder.h"
#include "drawing/dwg/container/page_checksum.h"
#include "drawing/dwg/container/r2004_magic.h"
#include "drawing/dwg/container/sentinels.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "tests/support/corpus.h"
#include "tests/support/r2004_builder.h"

namespace vx::drawing::dwg {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::filesystem::path> R2004Files() {
  return testing::CorpusFiles({"AC1018", "AC1024", "AC1027", "AC1032"});
}

TEST(R2004Pieces, MagicSequenceCrcAndChecksumOnKnownValues) {
  // The first bytes of the sequence as the format documents print them.
  const std::array<std::uint8_t, 8> start{0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), kMagicSequence.begin()));
  Bytes text{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc32(text), 0xCBF43926u);
  EXPECT_EQ(Crc32(std::span(text).subspan(4), Crc32(std::span(text).first(4))), 0xCBF43926u);
  // Sums 1+2+3 and 1+3+6, in the low and the high half; a seed continues them.
  Bytes three{1, 2, 3};
  EXPECT_EQ(PageChecksum(0, three), 0x000A0006u);
  EXPECT_EQ(PageChecksum(PageChecksum(0, std::span(three).first(1)), std::span(three).subspan(1)), 0x000A0006u);
  // Both sums are reduced modulo 0xFFF1 after each chunk of 0x15B0 bytes.
  Bytes ones(0x15B0 * 3 + 7, 0xFF);
  std::uint64_t s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < ones.size(); ++i) {
    s1 += 0xFF;
    s2 += s1;
    if ((i + 1) % 0x15B0 == 0 || i + 1 == ones.size()) s1 %= 0xFFF1, s2 %= 0xFFF1;
  }
  EXPECT_EQ(PageChecksum(0, ones), static_cast<std::uint32_t>(s2 << 16 | s1));
}

TEST(R2004Pieces, RecordsReadAndWriteTheSameBytes) {
  R2004HeaderData h;
  h.page_map_id = 17;
  h.page_map_address = 0x4B80;
  h.section_map_id = 16;
  h.crc32 = 0xB4FF0C00;
  std::string bytes = RecordBytes(h);
  ASSERT_EQ(bytes.size(), kR2004HeaderDataSize);
  Bytes raw(bytes.begin(), bytes.end());
  R2004HeaderData back = ReadRecord<R2004HeaderData>(raw);
  EXPECT_EQ(back.page_map_address, 0x4B80u);
  EXPECT_EQ(back.section_map_id, 16u);
  EXPECT_EQ(RecordBytes(back), bytes);
  EXPECT_THROW(ReadRecord<R2004HeaderData>(std::span(raw).first(0x6B)), DwgFormatError);
  // A data page header's mask is its own inverse.
  std::array<std::uint8_t, kDataPageHeaderSize> page{};
  page[0] = 0x3B;
  MaskDataPageHeader(page.data(), 0x1E80);
  EXPECT_NE(page[0], 0x3B);
  MaskDataPageHeader(page.data(), 0x1E80);
  EXPECT_EQ(page[0], 0x3B);
}

// Hand-made streams: each opcode form, overlapping copies, and every way a stream can lie.
TEST(R2004Lz77, DecodesEachFormAndRefusesHostileStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string expected;  // empty: the stream is refused
    std::size_t room = 64;
  } cases[] = {
      {"a literal run of 4", {0x01, 'a', 'b', 'c', 'd', 0x11}, "abcd"},
      {"a long literal run (0x0F + 1 + 3 = 19)",
       {0x00, 0x01, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 0x11},
       "abcdefghijklmnopqrs"},
      // 0x40..0xFF: length (op >> 4) - 1, offset ((op >> 2) & 3 | next << 2) + 1, literals op & 3.
      {"a short copy overlapping what it writes", {0x01, 'a', 'b', 'c', 'd', 0x50, 0x00, 0x11}, "abcddddd"},
      {"a short copy with a literal", {0x01, 'a', 'b', 'c', 'd', 0x5D, 0x00, 'x', 0x11}, "abcdabcdx"},
      // 0x21..0x3F: length (op & 0x1F) + 2, two offset bytes.
      {"a near copy", {0x01, 'a', 'b', 'c', 'd', 0x22, 0x0C, 0x00, 0x11}, "abcdabcd"},
      // 0x20: a long length 0x21 + run.
      {"a near copy of long length", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x01, 0x00, 0x00, 0x11},
       "abcd" + std::string(0x22, 'd')},
      {"literals after a copy with none", {0x01, 'a', 'b', 'c', 'd', 0x50, 0x00, 0x01, 'w', 'x', 'y', 'z', 0x11},
       "abcdddddwxyz"},
      {"a copy from before the start", {0x01, 'a', 'b', 'c', 'd', 0x5C, 0x01, 0x11}, ""},
      {"a far copy from before the start", {0x01, 'a', 'b', 'c', 'd', 0x12, 0x00, 0x00, 0x11}, ""},
      {"output beyond the room", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x40, 0x00, 0x00, 0x11}, "", 16},
      {"a literal run beyond the input", {0x05, 'a', 'b'}, ""},
      {"no end marker", {0x01, 'a', 'b', 'c', 'd'}, ""},
      {"an unknown opcode", {0x01, 'a', 'b', 'c', 'd', 0x51, 0x00, 'x', 0x05}, ""},
      {"an endless long run", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x00, 0x00, 0x00}, "", 300},
      {"nothing at all", {}, ""},
  };
  for (const Case& c : cases) {
    Bytes out(c.room, 0);
    if (c.expected.empty()) {
      EXPECT_THROW(Lz77Decompress(c.stream, out), DwgFormatError) << c.what;
    } else {
      std::size_t n = 0;
      EXPECT_NO_THROW(n = Lz77Decompress(c.stream, out)) << c.what;
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.expected) << c.what;
    }
  }
}

// The test encoder's streams (which the builder of test files uses) decode to their bytes.
TEST(R2004Lz77, EncodedStreamsDecodeToTheirBytes) {
  std::vector<Bytes> inputs;
  std::mt19937 rng(7);
  Bytes noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  inputs.push_back(noise);
  inputs.push_back(Bytes(70000, 0x41));                      // one long run
  inputs.push_back(Bytes{1, 2, 3, 4});                       // the shortest page
  Bytes pattern;
  for (int i = 0; i < 30000; ++i) pattern.push_back(static_cast<std::uint8_t>((i * 7) % 251 < 40 ? i % 5 : i % 97));
  inputs.push_back(pattern);
  const Bytes file = testing::FileBytes(testing::CorpusFile("AC1018/libredwg__example_2004.dwg"));
  R2004Container real(file);
  inputs.push_back(*real.Read(kSectionObjects));
  for (const Bytes& in : inputs) {
    Bytes packed = testing::Lz77Encode(in);
    Bytes out(in.size());
    ASSERT_EQ(Lz77Decompress(packed, out), in.size());
    EXPECT_EQ(out, in);
  }
  // One encoder used for input after input (as the writer uses it for the pages of a file)
  // keeps its hash table: what it remembers of earlier inputs, the same bytes again among
  // them, must never become a copy, so every stream is the one a fresh encoder makes.
  Lz77Encoder reused;
  std::size_t turn = 0;
  for (int round = 0; round < 2; ++round)
    for (const Bytes& in : inputs) {
      const std::span<const std::uint8_t> packed = reused.Compress(in);
      EXPECT_EQ(Bytes(packed.begin(), packed.end()), testing::Lz77Encode(in)) << "input " << turn;
      ++turn;
    }
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, const Sentinel& s) {
  return bytes.size() >= s.size() && std::memcmp(bytes.data(), s.data(), s.size()) == 0;
}

TEST(R2004Container, EveryCorpusFileDecodesWithItsChecksums) {
  auto files = R2004Files();
  ASSERT_GE(files.size(), 17u);
  for (const auto& f : files) {
    Bytes file = testing::FileBytes(f);
    R2004Container c(file);
    for (const R2004Section& s : c.Sections()) {
      auto bytes = c.Read(s.name);
      ASSERT_TRUE(bytes) << f << " " << s.name;
      EXPECT_EQ(bytes->size(), s.description.size) << f << " " << s.name;
    }
    EXPECT_TRUE(c.Warnings().empty()) << f << ": " << c.Warnings().front();
    auto header = c.Read(kSectionHeader), classes = c.Read(kSectionClasses), objects = c.Read(kSectionObjects);
    ASSERT_TRUE(header && classes && objects) << f;
    EXPECT_TRUE(StartsWith(*header, kHeaderBegin)) << f;
    EXPECT_TRUE(StartsWith(*classes, kClassesBegin)) << f;
    // The objects start with the RL 0x0DCA.
    ASSERT_GE(objects->size(), 4u) << f;
    EXPECT_EQ((*objects)[0] | (*objects)[1] << 8, 0x0DCA) << f;
    EXPECT_FALSE(c.Read("AcDb:NoSuchSection")) << f;
  }
}

// Damage where the container is most trusted: the header data, the maps, a data page.
TEST(R2004Container, DamagedCopiesFailWithAMessageOrWarn) {
  Bytes good = testing::FileBytes(testing::CorpusFile("AC1032/libredwg__sample_2018.dwg"));
  ASSERT_GT(good.size(), 0x2000u);
  R2004Container clean(good);
  const R2004Page& objects_page = clean.Pages().at(
      static_cast<std::int32_t>(clean.Find(kSectionObjects)->pages.front().page_number));

  auto outcome = [](const Bytes& file, const std::string& what) -> std::string {
    try {
      R2004Container c(file);
      for (const R2004Section& s : c.Sections()) c.Read(s.name);
      return c.Warnings().empty() ? "read" : "warned";
    } catch (const DwgFormatError& e) {
      EXPECT_FALSE(std::string(e.what()).empty()) << what;
      return "failed";
    }
  };
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t flip;
    const char* expected;
  } cases[] = {
      {"the file id of the header data", kR2004HeaderDataAt + 3, 0x20, "failed"},
      {"the gap amount of the header data (only its CRC notices)", kR2004HeaderDataAt + 0x3C, 0x01, "warned"},
      {"the page map address", kR2004HeaderDataAt + 0x55, 0x10, "failed"},
      {"the section map id", kR2004HeaderDataAt + 0x5C, 0x40, "failed"},
      {"a byte of compressed objects", static_cast<std::size_t>(objects_page.address) + 0x100, 0x08, "warned"},
  };
  for (const Case& c : cases) {
    Bytes copy = good;
    copy[c.at] ^= c.flip;
    std::string result = outcome(copy, c.what);
    if (std::string(c.expected) == "warned") EXPECT_NE(result, "read") << c.what;
    else EXPECT_EQ(result, c.expected) << c.what;
  }
  for (std::size_t size : {std::size_t{0x40}, std::size_t{0x180}, good.size() / 2, good.size() - 0x100}) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(outcome(cut, "cut"), "read") << size;
  }
}

}  // namespace
}  // namespace vx::drawing::dwg

namespace vx::drawing::dwg {
namespace {

// A file rebuilt from the sections of a real one reads as the real one does.
TEST(R2004Container, AFileRebuiltFromItsSectionsReadsTheSame) {
  for (const char* name : {"AC1018/libredwg__example_2004.dwg", "AC1032/libredwg__example_2018.dwg"}) {
    Bytes real = testing::FileBytes(testing::CorpusFile(name));
    Bytes rebuilt = testing::BuildR2004File(reinterpret_cast<const char*>(real.data()), real[kR2004MaintenanceAt],
                                            testing::DrawingSectionsOf(real));
    Document a, b;
    ReadReport ra, rb;
    ASSERT_TRUE(ReadDwg(a, real, "real.dwg", &ra).ok) << name;
    FileResult r = ReadDwg(b, rebuilt, "rebuilt.dwg", &rb);
    ASSERT_TRUE(r.ok) << name << ": " << r.message;
    EXPECT_TRUE(rb.warnings.empty()) << name << ": " << r.message;
    EXPECT_EQ(rb.entity_handles, ra.entity_handles) << name;
    EXPECT_EQ(b.layers.size(), a.layers.size()) << name;
    EXPECT_EQ(b.blocks.size(), a.blocks.size()) << name;
  }
}

}  // namespace
}  // namespace vx::drawing::dwg

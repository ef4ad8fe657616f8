// Saves of one drawing: an ordinary save differs from the next only in its dates and GUIDs
// (the AuxHeader and the header variables); a reproducible save is the same bytes every time,
// dated as asked, with GUIDs of the drawing's content.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drawing/dwg/bits/spare_buffer.h"
#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/reader/field_reader.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/writer/save_stamp.h"
#include "drawing/engine.h"

namespace vx::drawing::dwg {
namespace {

Document Drawing(double x) {
  EngineDocument d;
  const EntityId pie = d.AddArc(Point{x, 30, 0}, 3, 0, 2);
  d.SetFillColor(pie, 5);
  d.SetFillPattern(pie, 3);
  d.AddText("Panel", Point{1, 1, 0}, 2.5);
  return d.Data();
}

HeaderVariables HeaderOf(const std::string& file) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const FileMap map = ReadFileMap(bytes);
  FieldReader io(map.header_bytes.data(), map.header_begin_bit, map.header_end_bit, map.version);
  HeaderVariables h;
  Fields(io, h);
  return h;
}

// Ends the reproducible saves a test began, whatever happens in it.
struct Reproducible {
  explicit Reproducible(std::int64_t seconds) { SetReproducibleSaves(seconds); }
  ~Reproducible() { SetReproducibleSaves(std::nullopt); }
};

TEST(Saves, TwoOrdinarySavesDifferOnlyInTheirDatesAndGuids) {
  const Document doc = Drawing(20);
  const std::string a = WriteDwg(doc);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string b = WriteDwg(doc);
  ASSERT_EQ(a.size(), b.size());
  const FileMap map = ReadFileMap(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
  // Where they may differ: the AuxHeader (locator 5) and the header variables (locator 0).
  auto within = [&](std::size_t at, const Locator& l) { return at >= l.seeker && at < l.seeker + l.size; };
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++differ;
    EXPECT_TRUE(within(i, map.locators[0]) || within(i, map.locators[5])) << "byte " << i;
  }
  EXPECT_GT(differ, 0u);
  const HeaderVariables ha = HeaderOf(a), hb = HeaderOf(b);
  EXPECT_NE(ha.fingerprint_guid, hb.fingerprint_guid);
  EXPECT_NE(ha.version_guid, hb.version_guid);
  EXPECT_EQ(ha.version_guid[15], '4');  // random GUIDs: version 4
}

TEST(Saves, AReproducibleSaveIsTheSameBytesEachTime) {
  constexpr std::int64_t kTime = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  const Reproducible reproducible(kTime);
  const std::string a = WriteDwg(Drawing(20));
  EXPECT_EQ(WriteDwg(Drawing(20)), a);
  const HeaderVariables h = HeaderOf(a);
  EXPECT_EQ(h.tdcreate.days, 2440588u + 19675u);
  EXPECT_EQ(h.tdcreate.ms, 80'000'000u);
  EXPECT_EQ(h.tdupdate.days, h.tdcreate.days);
  // GUIDs of the content: another drawing has other ones.
  const HeaderVariables other = HeaderOf(WriteDwg(Drawing(21)));
  EXPECT_NE(other.fingerprint_guid, h.fingerprint_guid);
  EXPECT_NE(other.version_guid, h.version_guid);
  EXPECT_NE(h.fingerprint_guid, h.version_guid);
  EXPECT_EQ(h.version_guid.size(), 38u);
  EXPECT_EQ(h.version_guid[15], '8');  // made by a rule of its own: version 8
}

// A large save leaves its buffer to the next (spare_buffer.h), stale bytes and all: a save in
// it, of every written version, is the same bytes as the save made before it existed.
TEST(Saves, ASaveInTheBufferALargerOneLeftIsTheSameBytes) {
  const Reproducible reproducible(1'700'000'000);
  constexpr int kLines = 40'000;  // objects of more than a spare buffer's least size
  Document small, large;
  for (int i = 0; i < 2 * kLines; ++i) {
    const double x = i % 1000, y = i / 1000;
    const Entity line{LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}};
    if (i < kLines) small.entities.push_back(line);
    large.entities.push_back(line);
  }
  for (const WrittenVersion& v : kWrittenVersions) {
    for (SpareBuffer b = TakeSpare(0); b.data != nullptr; b = TakeSpare(0)) delete[] b.data;
    const std::string before = WriteDwg(small, v.version);
    WriteDwg(large, v.version);
    EXPECT_EQ(WriteDwg(small, v.version), before) << v.year;
  }
}

// The largest buffer given is kept, and handed to a taker it is large enough for.
TEST(Saves, TheSpareBufferIsTheLargestGiven) {
  for (SpareBuffer b = TakeSpare(0); b.data != nullptr; b = TakeSpare(0)) delete[] b.data;
  auto* large = new std::uint8_t[2 * kSpareFrom];
  KeepSpare({new std::uint8_t[kSpareFrom], kSpareFrom});
  KeepSpare({large, 2 * kSpareFrom});
  KeepSpare({new std::uint8_t[kSpareFrom], kSpareFrom});  // smaller: freed
  EXPECT_EQ(TakeSpare(2 * kSpareFrom + 1).data, nullptr);
  const SpareBuffer taken = TakeSpare(kSpareFrom);
  EXPECT_EQ(taken.data, large);
  EXPECT_EQ(taken.capacity, 2 * kSpareFrom);
  EXPECT_EQ(TakeSpare(0).data, nullptr);  // taken: none left
  delete[] taken.data;
}

TEST(Saves, JulianDaysAndRandomGuids) {
  EXPECT_EQ(JulianOfUnixMs(0).days, 2440588u);
  EXPECT_EQ(JulianOfUnixMs(86'399'999).ms, 86'399'999u);
  EXPECT_EQ(JulianOfUnixMs(-1).days, 2440587u);
  EXPECT_EQ(JulianOfUnixMs(-1).ms, 86'399'999u);
  // Saves on many threads at once draw their GUIDs from the one generator: all different.
  std::vector<std::string> guids(64);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < 8; ++i) guids[t * 8 + i] = StampOfSave({}).version_guid;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::set<std::string>(guids.begin(), guids.end()).size(), guids.size());
}

}  // namespace
}  // namespace vx::drawing::dwg

// The framing of the files we write, checked byte by byte: locators, sentinels, section and
// object CRCs, object map pages, the next free handle in the header and the second header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include "core/error.h"
#include "drawing/dwg/bits/bit_writer.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/container/file_sections.h"
#include "drawing/model/geometry.h"

namespace vx::drawing::dwg {
namespace {

using Bytes = std::string;

// Builds small documents, writes them with WriteDwg and walks the resulting bytes the way a reader
// would. CheckFile starts at the locators near the front, follows them to the header, the classes
// and the object map, then uses the map to visit each object, and last searches for the second
// header. Its Checked result lets the tests compare the second header's handle with the largest
// handle in the map. The small readers work on raw bytes, and Bits takes over where values need
// not start on a byte boundary.
std::uint32_t Rl(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  // Goes from the last byte to the first, so the lowest byte comes first in the file: 06 00 00 00
  // gives 6. The cast stops a char above 0x7F from being sign-extended into the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t Rs(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::uint16_t Crc(const Bytes& b, std::size_t from, std::size_t size) {
  return Crc16(kCrcSeed, reinterpret_cast<const std::uint8_t*>(b.data()) + from, size);
}
bool SentinelAt(const Bytes& b, std::size_t at, const Sentinel& s) {
  // The length test comes first, so an address near or past the end gives false instead of reading
  // outside the string.
  return at + 16 <= b.size() && std::memcmp(b.data() + at, s.data(), 16) == 0;
}

// Just enough of a bit reader to walk object prefixes and the second header.
struct Bits {
  const Bytes& b;
  // Counts bits from the start of the file, so a structure at byte p begins at 8 * p.
  std::uint64_t pos;
  unsigned Bit() {
    // Bits are taken from the top of each byte down: position 0 is the 0x80 bit of byte 0.
    const unsigned v = (static_cast<std::uint8_t>(b[pos / 8]) >> (7 - pos % 8)) & 1;
    ++pos;
    return v;
  }
  std::uint32_t Take(int n) {
    std::uint32_t v = 0;
    while (n-- > 0) v = (v << 1) | Bit();
    return v;
  }
  std::uint32_t Rc() { return Take(8); }
  std::uint32_t Bs() {
    switch (Take(2)) {
      // The low byte is read in its own statement because C++ does not fix the order in which the
      // two sides of | are evaluated.
      case 0: { const std::uint32_t lo = Rc(); return lo | (Rc() << 8); }
      case 1: return Rc();
      case 2: return 0;
      default: return 256;
    }
  }
  // A two-bit prefix picks the form: four bytes with the lowest first, one byte, or no bytes at
  // all for zero.
  std::uint32_t Bl() {
    switch (Take(2)) {
      case 0: { std::uint32_t v = 0; for (int i = 0; i < 4; ++i) v |= Rc() << (8 * i); return v; }
      case 1: return Rc();
      default: return 0;
    }
  }
  // The low four bits of the first byte give the number of bytes that follow, highest first; the
  // upper four are dropped. 02 01 2C gives 300.
  std::uint64_t H() {
    const std::uint32_t head = Rc();
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < (head & 15); ++i) v = (v << 8) | Rc();
    return v;
  }
};

// Object map entries: unsigned and signed modular chars.
std::uint64_t Umc(const Bytes& b, std::size_t& at) {
  std::uint64_t v = 0;
  // Seven bits per byte, lowest group first, with 0x80 meaning that more follow: 82 01 gives 2 +
  // 128 = 130. The position is left just after the value.
  for (int shift = 0;; shift += 7) {
    const auto c = static_cast<std::uint8_t>(b[at++]);
    v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
    if (!(c & 0x80)) return v;
  }
}
std::int64_t Mc(const Bytes& b, std::size_t& at) {
  std::int64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto c = static_cast<std::uint8_t>(b[at++]);
    if (c & 0x80) {
      v |= static_cast<std::int64_t>(c & 0x7F) << shift;
    } else {
      // The last byte carries six bits of value and the sign in 0x40, so 82 41 gives -130.
      v |= static_cast<std::int64_t>(c & 0x3F) << shift;
      return (c & 0x40) ? -v : v;
    }
  }
}

struct Checked {
  std::map<std::uint64_t, std::size_t> objects;  // handle -> offset
  std::uint64_t handseed_second_header = 0;
  // Includes the empty page that closes the map.
  std::size_t pages = 0;
};

Checked CheckFile(const Bytes& f) {
  Checked out;
  EXPECT_EQ(f.substr(0, 6), "AC1015");
  EXPECT_EQ(Rl(f, 0x15), 6u);
  EXPECT_EQ(Rs(f, 0x4F), Crc(f, 0, 0x4F)) << "file header CRC";
  EXPECT_TRUE(SentinelAt(f, 0x51, kFileHeaderEnd));
  auto locator = [&](int i) { return std::pair<std::size_t, std::size_t>{Rl(f, 0x19 + 9 * i + 1), Rl(f, 0x19 + 9 * i + 5)}; };
  for (int i = 0; i < 6; ++i) {
    const auto [at, size] = locator(i);
    EXPECT_EQ(static_cast<std::uint8_t>(f[0x19 + 9 * static_cast<std::size_t>(i)]), i);
    EXPECT_LE(at + size, f.size()) << "locator " << i;
  }
  EXPECT_TRUE(SentinelAt(f, Rl(f, 0x0D), kPreviewBegin));
  // Header variables and classes: sentinel, size, data, CRC over size and data, sentinel.
  for (auto [i, begin, end] : {std::tuple{0, kHeaderBegin, kHeaderEnd}, std::tuple{1, kClassesBegin, kClassesEnd}}) {
    const auto [at, size] = locator(i);
    EXPECT_TRUE(SentinelAt(f, at, begin)) << "section " << i;
    const std::uint32_t data = Rl(f, at + 16);
    EXPECT_EQ(size, data + 38u) << "section " << i;
    EXPECT_EQ(Rs(f, at + 20 + data), Crc(f, at + 16, data + 4u)) << "section " << i;
    EXPECT_TRUE(SentinelAt(f, at + 22 + data, end)) << "section " << i;
  }
  // The object map: pages of at most 2032 bytes, both values restarting on each page, handles
  // ascending, closed by an empty page.
  const auto [map_at, map_size] = locator(2);
  std::size_t at = map_at;
  std::uint64_t previous = 0;
  for (;;) {
    const std::size_t size = (static_cast<std::uint8_t>(f[at]) << 8) | static_cast<std::uint8_t>(f[at + 1]);
    EXPECT_LE(size, 2032u);
    const std::uint16_t crc = static_cast<std::uint16_t>((static_cast<std::uint8_t>(f[at + size]) << 8) |
                                                         static_cast<std::uint8_t>(f[at + size + 1]));
    EXPECT_EQ(crc, Crc(f, at, size)) << "map page at " << at;
    ++out.pages;
    std::size_t p = at + 2;
    std::uint64_t handle = 0;
    std::int64_t offset = 0;
    while (p < at + size) {
      handle += Umc(f, p);
      offset += Mc(f, p);
      EXPECT_GT(handle, previous);
      previous = handle;
      out.objects[handle] = static_cast<std::size_t>(offset);
    }
    at += size + 2;
    if (size == 2) break;
  }
  EXPECT_EQ(at, map_at + map_size);
  // Every object: MS size, data, CRC over both; its own handle after type and bit size.
  for (const auto& [handle, offset] : out.objects) {
    std::size_t p = offset;
    std::size_t size = 0;
    for (int shift = 0;; shift += 15) {
      const std::size_t word = Rs(f, p);
      p += 2;
      size |= (word & 0x7FFF) << shift;
      if (!(word & 0x8000)) break;
    }
    EXPECT_EQ(Rs(f, p + size), Crc(f, offset, p - offset + size)) << "object " << handle;
    Bits bits{f, 8 * static_cast<std::uint64_t>(p)};
    bits.Bs();
    const std::uint64_t bitsize = [&] { std::uint32_t v = 0; for (int i = 0; i < 4; ++i) v |= bits.Rc() << (8 * i); return v; }();
    EXPECT_LE(bitsize, 8 * size) << "object " << handle;
    EXPECT_EQ(bits.H(), handle);
  }
  // The second header repeats the next free handle as its first handle record.
  std::size_t second = std::string::npos;
  for (std::size_t i = map_at + map_size; i + 16 <= f.size(); ++i)
    if (SentinelAt(f, i, kSecondHeaderBegin)) { second = i; break; }
  EXPECT_NE(second, std::string::npos);
  if (second != std::string::npos) {
    const std::uint32_t size = Rl(f, second + 16);
    Bits bits{f, 8 * static_cast<std::uint64_t>(second + 20)};
    EXPECT_EQ(bits.Bl(), second);
    for (int i = 0; i < 6 + 5 + 2; ++i) bits.Rc();
    bits.Bs();
    bits.Take(16);
    const std::uint32_t sections = bits.Bs();
    EXPECT_EQ(sections, 6u);
    for (std::uint32_t i = 0; i < sections; ++i) bits.Rc(), bits.Bl(), bits.Bl();
    EXPECT_EQ(bits.Bs(), 14u);
    const std::uint32_t count = bits.Rc();
    EXPECT_EQ(bits.Rc(), 0u);
    for (std::uint32_t i = 0; i < count; ++i) out.handseed_second_header = (out.handseed_second_header << 8) | bits.Rc();
    // As in CAD programs' files, the size counts every byte between the sentinels: the CRC and
    // eight bytes follow the data it covers.
    EXPECT_TRUE(SentinelAt(f, second + 16 + size, kSecondHeaderEnd)) << "second header size";
    EXPECT_EQ(Rs(f, second + 16 + size - 10), Crc(f, second + 16, size - 10)) << "second header CRC";
  }
  return out;
}

Document ManyLines(int n) {
  Document d;
  d.AddLayer("Other");
  for (int i = 0; i < n; ++i) {
    Entity e{LineGeom{{i * 1.0, 0, 0}, {i * 1.0, 5, 0}}};
    e.layer = static_cast<LayerId>(i % 2);
    d.entities.push_back(e);
  }
  return d;
}

TEST(DwgFile, FramingAndHandseedHoldForSmallAndPagedFiles) {
  // No lines still has to give a file with objects in its map, and 2000 lines are enough to spread
  // the map over several pages.
  for (int n : {0, 1, 2000}) {
    const Bytes f = WriteDwg(ManyLines(n));
    const Checked c = CheckFile(f);
    ASSERT_FALSE(c.objects.empty());
    // The map is sorted by handle, so its last entry is the highest one in use and the next free
    // handle is one more.
    EXPECT_EQ(c.handseed_second_header, c.objects.rbegin()->first + 1) << n << " lines";
    if (n == 2000) {
      EXPECT_GT(c.pages, 3u);
    }
  }
}

TEST(DwgFile, EveryKindKeepsTheFramingValid) {
  Document d;
  const Vertex quad[] = {{0, 0, 0, 0}, {4, 0, 0, 0.5}, {4, 3, 0, 0}, {0, 3, 0, 0}};
  Entity pie{ArcGeom{{0, 0, 0}, -2, 0, 1}};
  pie.fill_pattern = 1;
  Entity full_pie{ArcGeom{{0, 0, 0}, 2, 0, 6.283185307179586}};
  full_pie.fill_pattern = 1;
  Entity filled{PolylineGeom{d.AddVertices(quad), false, false}};
  filled.fill_pattern = 7;
  TextGeom text;
  // The umlaut and the sharp s exist in code page 1252, the arrow does not, so both ways of
  // storing a character are used.
  text.text = d.AddText("Größe → 5");
  text.height = 1;
  // Besides ordinary shapes this takes in an ellipse from a box without size, a polyline with one
  // vertex and one with none.
  d.entities = {pie, full_pie, filled, Entity{EllipseFromBox({0, 0, 0}, 0, 0)},
                Entity{RectangleGeom{{0, 0, 1.5}, 2, -1, 0.2}}, Entity{text},
                Entity{PolylineGeom{d.AddVertices(std::span(quad, 1)), false, false}},
                Entity{PolylineGeom{PoolRange{}, false, false}}, Entity{OtherGeom{}}};
  const Checked c = CheckFile(WriteDwg(d));
  EXPECT_EQ(c.handseed_second_header, c.objects.rbegin()->first + 1);
}

// The objects are encoded in place behind room for the sections before them: an object too
// large for a one-word size is moved to make room for the second word, and sections larger
// than the room are put together with the objects in a new buffer.
TEST(DwgFile, ObjectsOfAnySizeAndAnyRoomKeepTheFramingValid) {
  Document d = ManyLines(10);
  std::vector<Vertex> many;
  for (int i = 0; i < 4000; ++i) many.push_back({i * 0.5, (i % 7) * 0.25, 0, 0});
  d.entities.insert(d.entities.begin() + 5, Entity{PolylineGeom{d.AddVertices(many), false, false}});
  std::set<std::size_t> object_counts;
  for (std::size_t room : {std::size_t{0}, std::size_t{100}, kRoomBeforeObjects}) {
    const EncodedFile file = EncodeDwg(d, room);
    const Checked c = CheckFile(Bytes(file.View()));
    object_counts.insert(c.objects.size());
    std::size_t largest = 0;
    for (auto it = c.objects.begin(); std::next(it) != c.objects.end(); ++it)
      largest = std::max(largest, std::next(it)->second - it->second);
    EXPECT_GT(largest, 0x8000u) << "room " << room;
  }
  EXPECT_EQ(object_counts.size(), 1u);
}

TEST(DwgFile, RefusesWhatItCannotWrite) {
  Document d;
  d.entities.push_back(Entity{LineGeom{{0, 0, 0}, {std::nan(""), 1, 0}}});
  EXPECT_THROW(WriteDwg(d), CadError);
  Document ins;
  InsertGeom g;
  g.block = 3;  // no such block
  ins.entities.push_back(Entity{g});
  EXPECT_THROW(WriteDwg(ins), CadError);
  Document text;
  TextGeom t;
  t.text = text.AddText(std::string(70000, 'x'));  // longer than a text field can say
  text.entities.push_back(Entity{t});
  EXPECT_THROW(WriteDwg(text), CadError);
  Document hatch;
  HatchGeom h;
  HatchLoop loop;
  loop.vertices = {{0, 0, 0}, {1, 0, 0}, {1, std::nan(""), 0}};  // a corner that is no number
  h.loops.push_back(loop);
  hatch.entities.push_back(Entity{h});
  EXPECT_THROW(WriteDwg(hatch), CadError);
}

}  // namespace
}  // namespace vx::drawing::dwg

// The bit codes as the reader decodes them, on hand-made bit strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_reader.h"

namespace vx::drawing::dwg {
namespace {

// Bytes from a string of '0' and '1' (spaces ignored), padded with zero bits.
std::vector<std::uint8_t> Bits(const std::string& text) {
  std::vector<std::uint8_t> out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() = static_cast<std::uint8_t>(out.back() | (0x80 >> (n % 8)));
    ++n;
  }
  return out;
}

BitReader Over(const std::vector<std::uint8_t>& bytes, Version v = Version::R2000) {
  return BitReader(bytes.data(), 0, bytes.size() * 8, v);
}

TEST(BitReader, BitShortAndBitLongCodes) {
  struct Case {
    const char* bits;
    std::uint32_t bs;
  } cases[] = {
      {"10", 0},
      {"11", 256},
      {"01 00000101", 5},
      {"00 00110100 00010010", 0x1234},  // little-endian RS
  };
  for (const Case& c : cases) {
    auto bytes = Bits(c.bits);
    BitReader io = Over(bytes);
    EXPECT_EQ(io.BS(), c.bs) << c.bits;
  }
  auto bl = Bits("00 01111000 01010110 00110100 00010010");
  EXPECT_EQ(Over(bl).BL(), 0x12345678u);
  auto bad = Bits("11");
  BitReader io = Over(bad);
  EXPECT_THROW(io.BL(), DwgFormatError);  // code 3 is unused for BL
}

TEST(BitReader, BitDoublesWithAndWithoutDefault) {
  auto one = Bits("01");
  EXPECT_EQ(Over(one).BD(), 1.0);
  auto zero = Bits("10");
  EXPECT_EQ(Over(zero).BD(), 0.0);
  // DD code 0 keeps the default; code 1 replaces its four low bytes.
  auto keep = Bits("00");
  EXPECT_EQ(Over(keep).DD(12.5), 12.5);
  double def = 1.0;  // 0x3FF0000000000000
  auto low = Bits("01 00000001 00000000 00000000 00000000");
  double got = Over(low).DD(def);
  std::uint64_t raw;
  std::memcpy(&raw, &got, 8);
  EXPECT_EQ(raw, 0x3FF0000000000001ull);
  // R13/R14 store thickness and extrusion in full; R2000 as one bit for the defaults.
  auto flag = Bits("1 1");
  BitReader r2000 = Over(flag);
  EXPECT_EQ(r2000.BT(), 0.0);
  EXPECT_EQ(r2000.BE().z, 1.0);
  auto full = Bits("10 10 01 01");
  BitReader r14 = Over(full, Version::R14);
  EXPECT_EQ(r14.BT(), 0.0);
  Point e = r14.BE();
  EXPECT_EQ(e.x, 0.0);
  EXPECT_EQ(e.y, 1.0);
}

TEST(BitReader, ModularNumbersAndHandles) {
  // MC: 0x82 0x24 = 0x2 | (0x24 << 7) -> 4610; 0x45 = 5 with the sign bit -> -5.
  auto mc = Bits("10000010 00100100 01000101");
  BitReader io = Over(mc);
  EXPECT_EQ(io.MC(), 4610);
  EXPECT_EQ(io.MC(), -5);
  auto umc = Bits("11111111 01111111");  // unsigned: 7 + 7 bits, all set
  EXPECT_EQ(Over(umc).UMC(), 0x3FFFu);
  auto ms = Bits("00000001 10000000 00000010 00000000");  // 1 | (2 << 15)
  EXPECT_EQ(Over(ms).MS(), 1u + (2u << 15));
  auto h = Bits("0101 0010 00000001 00000010");  // code 5, two bytes, 0x0102
  HandleRef r = Over(h).H();
  EXPECT_EQ(r.code, 5);
  EXPECT_EQ(r.value, 0x102u);
  EXPECT_EQ(Resolve(HandleRef{0x6, 0}, 0x40), 0x41u);
  EXPECT_EQ(Resolve(HandleRef{0x8, 0}, 0x40), 0x3Fu);
  EXPECT_EQ(Resolve(HandleRef{0xA, 3}, 0x40), 0x43u);
  EXPECT_EQ(Resolve(HandleRef{0xC, 3}, 0x40), 0x3Du);
}

TEST(BitReader, TextDropsOneTrailingNul) {
  auto t = Bits("01 00000011 01000001 01000010 00000000");  // "AB\0"
  EXPECT_EQ(Over(t).TV(), "AB");
}

TEST(BitReader, NothingIsReadPastTheEnd) {
  auto bytes = Bits("00 00000001");  // a BS that wants a 16-bit RS but has 8 bits
  BitReader io = Over(bytes);
  EXPECT_THROW(io.BS(), DwgFormatError);
  auto text = Bits("01 11111111 01000001");  // a text of 255 bytes in a 3-byte buffer
  BitReader t = Over(text);
  EXPECT_THROW(t.TV(), DwgFormatError);
  auto mc = Bits("10000000 10000000 10000000 10000000 10000000 10000000 10000000 10000000 10000000 10000000");
  BitReader m = Over(mc);
  EXPECT_THROW(m.MC(), DwgFormatError);  // a modular number without an end
  BitReader empty(nullptr, 0, 0, Version::R2000);
  EXPECT_THROW(empty.B(), DwgFormatError);
}

}  // namespace
}  // namespace vx::drawing::dwg

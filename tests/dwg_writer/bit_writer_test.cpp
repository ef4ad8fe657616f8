// The bit codes as bits, and the CRC against files saved by CAD programs.
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_writer.h"
#include "tests/support/corpus.h"

namespace vx::drawing::dwg {
namespace {

// The bits written, as '0' and '1'.
std::string BitsOf(const std::function<void(BitWriter&)>& write) {
  // Bit 0 is the top bit of the first byte, hence the shift by 7 - i % 8. The loop stops at
  // BitPosition, so the unused bits of a last, partly filled byte do not show up.
  BitWriter w;
  write(w);
  std::string s;
  for (std::uint64_t i = 0; i < w.BitPosition(); ++i)
    s += (w.Data()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return s;
}

// Most significant bit first, as the writer lays bits down: Byte(5) is 00000101. Bits of v above
// the lowest eight are ignored.
std::string Byte(unsigned v) {
  std::string s;
  for (int i = 7; i >= 0; --i) s += (v >> i) & 1 ? '1' : '0';
  return s;
}

struct Case {
  const char* what;
  std::function<void(BitWriter&)> write;
  // A '?' stands for a bit that may be either, but it still counts towards the length.
  std::string bits;
};

TEST(BitWriter, EncodesEachCodeWithItsShortestForm) {
  // The bytes of 1.0, 0x3FF0000000000000, least significant first, which puts F0 and 3F at the
  // end.
  const std::string one = Byte(0x00) + Byte(0x00) + Byte(0x00) + Byte(0x00) + Byte(0x00) +
                          Byte(0x00) + Byte(0xF0) + Byte(0x3F);  // 1.0 as an RD
  const std::string two_five = Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0) +
                               Byte(0x04) + Byte(0x40);  // 2.5
  // Worked values: MC carries seven bits a byte, lowest first, with 0x80 for "more follows"; 300
  // is 2 * 128 + 44, so 0xAC, 0x02. In its last byte 0x40 is the sign, so -1 is 0x41, and 0x40
  // itself needs a second byte. UMC has no sign. MS does the same with 15 bits a word: 0x8000
  // leaves no low bits, only the flag, then 1. The first byte of H holds the code in its high half
  // and the count of bytes in its low half.
  const std::vector<Case> cases{
      {"BS 0", [](BitWriter& w) { w.BS(0); }, "10"},
      {"BS 256", [](BitWriter& w) { w.BS(256); }, "11"},
      {"BS 5", [](BitWriter& w) { w.BS(5); }, "01" + Byte(5)},
      {"BS 300", [](BitWriter& w) { w.BS(300); }, "00" + Byte(0x2C) + Byte(0x01)},
      {"BL 0", [](BitWriter& w) { w.BL(0); }, "10"},
      {"BL 255", [](BitWriter& w) { w.BL(255); }, "01" + Byte(255)},
      {"BL 256", [](BitWriter& w) { w.BL(256); }, "00" + Byte(0) + Byte(1) + Byte(0) + Byte(0)},
      {"BD 0", [](BitWriter& w) { w.BD(0.0); }, "10"},
      {"BD -0 is not 0", [](BitWriter& w) { w.BD(-0.0); },
       "00" + Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0x80)},
      {"BD 1", [](BitWriter& w) { w.BD(1.0); }, "01"},
      {"BD 2.5", [](BitWriter& w) { w.BD(2.5); }, "00" + two_five},
      {"DD equal", [](BitWriter& w) { w.DD(2.5, 2.5); }, "00"},
      {"DD high bytes equal", [](BitWriter& w) { w.DD(1.0000000001, 1.0); }, "01" + std::string(32, '?')},
      {"DD unrelated", [](BitWriter& w) { w.DD(1.0, 2.5); }, "11" + one},
      {"RS", [](BitWriter& w) { w.RS(0x1234); }, Byte(0x34) + Byte(0x12)},
      {"B then RC unaligned", [](BitWriter& w) { w.B(true), w.RC(0x81); }, "1" + Byte(0x81)},
      {"MC small", [](BitWriter& w) { w.MC(0x0F); }, Byte(0x0F)},
      {"MC negative", [](BitWriter& w) { w.MC(-1); }, Byte(0x41)},
      {"MC sign bit needs a byte", [](BitWriter& w) { w.MC(0x40); }, Byte(0xC0) + Byte(0x00)},
      {"MC 300", [](BitWriter& w) { w.MC(300); }, Byte(0xAC) + Byte(0x02)},
      {"UMC 200", [](BitWriter& w) { w.UMC(200); }, Byte(0xC8) + Byte(0x01)},
      {"MS 0x8000", [](BitWriter& w) { w.MS(0x8000); }, Byte(0x00) + Byte(0x80) + Byte(0x01) + Byte(0x00)},
      {"H null soft pointer", [](BitWriter& w) { w.H(0, RefCode::kSoftPointer); }, Byte(0x40)},
      {"H hard pointer", [](BitWriter& w) { w.H(0x1F, RefCode::kHardPointer); }, Byte(0x51) + Byte(0x1F)},
      {"H two bytes, most significant first", [](BitWriter& w) { w.H(0x1234, RefCode::kHardOwner); },
       Byte(0x32) + Byte(0x12) + Byte(0x34)},
      {"TV with its NUL", [](BitWriter& w) { w.TV("AB"); }, "01" + Byte(3) + Byte('A') + Byte('B') + Byte(0)},
      {"TV empty", [](BitWriter& w) { w.TV(""); }, "10"},
      {"BT zero", [](BitWriter& w) { w.BT(0.0); }, "1"},
      {"BT one", [](BitWriter& w) { w.BT(1.0); }, "0" "01"},
      {"BE unit z", [](BitWriter& w) { w.BE({0, 0, 1}); }, "1"},
      {"BE other", [](BitWriter& w) { w.BE({0, 0, -1}); }, "0" "10" "10" "00" + Byte(0) + Byte(0) +
                                                            Byte(0) + Byte(0) + Byte(0) + Byte(0) + Byte(0xF0) + Byte(0xBF)},
  };
  for (const Case& c : cases) {
    const std::string got = BitsOf(c.write);
    // The lengths must agree before the bits are compared, since the loop indexes both strings. A
    // mismatch ends the whole test, not just this case.
    ASSERT_EQ(got.size(), c.bits.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (c.bits[i] != '?') {
        EXPECT_EQ(got[i], c.bits[i]) << c.what << " bit " << i;
      }
    }
  }
}

// Codes of every length one after another, at every bit offset: the bits gathered in the
// register and those already in memory come out in order, also when the bytes are read in
// between.
TEST(BitWriter, LongMixedRunsComeOutBitForBit) {
  // A fixed seed, so that a failure comes back the same on the next run.
  std::mt19937_64 random(19);
  BitWriter w;
  // A plain model of the stream: every step appends here the bits its code should add.
  std::string expected;
  // The lowest n bits of v, most significant first; n = 0 gives an empty string, as a null handle
  // needs.
  auto bits = [](std::uint64_t v, int n) {
    std::string b;
    for (int i = n - 1; i >= 0; --i) b += (v >> i) & 1 ? '1' : '0';
    return b;
  };
  for (int step = 0; step < 20000; ++step) {
    const std::uint64_t v = random();
    switch (random() % 9) {
      case 0: w.B(v & 1); expected += bits(v & 1, 1); break;
      case 1: w.BB(v & 3); expected += bits(v & 3, 2); break;
      case 2: w.RC(static_cast<std::uint8_t>(v)); expected += Byte(v & 0xFF); break;
      case 3: w.RS(static_cast<std::uint16_t>(v)); expected += Byte(v & 0xFF) + Byte((v >> 8) & 0xFF); break;
      case 4:
        w.RL(static_cast<std::uint32_t>(v));
        for (int i = 0; i < 4; ++i) expected += Byte((v >> (8 * i)) & 0xFF);
        break;
      case 5: {
        double d = 0;
        // Any 64-bit pattern may turn up, NaNs included, and its bytes are expected back
        // unchanged.
        std::memcpy(&d, &v, sizeof d);
        w.RD(d);
        for (int i = 0; i < 8; ++i) expected += Byte((v >> (8 * i)) & 0xFF);
        break;
      }
      case 6: {  // a handle of 0 to 8 bytes
        const int count = static_cast<int>(random() % 9);
        // Keeps the top count bytes of v and sets their highest bit, so the handle really needs
        // that many bytes; with count 2 it lies between 0x8000 and 0xFFFF. Zero is handled apart
        // because a shift by 64 is undefined.
        const Handle h = count == 0 ? 0 : (v >> (64 - 8 * count)) | (Handle{1} << (8 * count - 1));
        w.H(h, RefCode::kSoftPointer);
        expected += Byte(0x40u | static_cast<unsigned>(count)) + bits(h, 8 * count);
        break;
      }
      case 7: {  // raw bytes, on or off a byte boundary
        // From 0 to 9 bytes, so an empty run is tried too.
        std::string raw(random() % 10, '\0');
        for (char& c : raw) c = static_cast<char>(random());
        w.Bytes(raw.data(), raw.size());
        for (char c : raw) expected += Byte(static_cast<unsigned char>(c));
        break;
      }
      default:
        // One draw in four aligns; the others read the bytes in mid-stream, where a partly filled
        // byte must already count: 13 bits make 2 bytes.
        if (v % 4 == 0) {
          w.Align();
          // Zeros up to the next byte boundary: 3 after 13 bits, and none after 16, which is what
          // the outer % 8 is for.
          expected.append((8 - expected.size() % 8) % 8, '0');
        } else {
          ASSERT_EQ(w.Data().size(), (expected.size() + 7) / 8);  // read in between
        }
    }
    // Checked after each step, so a code of the wrong length stops the test where it was written;
    // the bits themselves are compared once at the end.
    ASSERT_EQ(w.BitPosition(), expected.size());
  }
  std::string got;
  for (std::uint64_t i = 0; i < w.BitPosition(); ++i) got += (w.Data()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  EXPECT_EQ(got, expected);
}

TEST(BitWriter, R13AndR14KeepFullThicknessAndExtrusion) {
  BitWriter w;
  // Must be set before the first code is written. With the writer's default version these two
  // values take one bit each, as the cases above show; here they take 2 + 6 = 8 bits.
  w.version = Version::R14;
  w.BT(0.0);
  w.BE({0, 0, 1});
  EXPECT_EQ(w.BitPosition(), 2u + 3 * 2u);  // BD 0; then BD 0, BD 0, BD 1
}

TEST(BitWriter, BitSizeIsPatchedWhereTheHandlesBegin) {
  BitWriter w;
  w.BS(19);  // 10 bits
  // Holds 32 bits open from bit 10 on; HandleStream later fills in the position it is called at.
  w.BitSize();
  w.B(true);
  w.HandleStream();  // at bit 10 + 32 + 1 = 43
  std::uint32_t size = 0;
  for (int i = 0; i < 32; ++i) {
    // The number starts at bit 10, off a byte boundary, so it is gathered bit by bit.
    const std::uint64_t at = 10 + static_cast<std::uint64_t>(i);
    const int bit = (w.Data()[at / 8] >> (7 - at % 8)) & 1;
    // Bytes come least significant first, bits within a byte most significant first. For 43, or
    // 00101011, the bit at i = 2 adds 1 << 5, which is 32.
    size |= static_cast<std::uint32_t>(bit) << (8 * (i / 8) + (7 - i % 8));
  }
  EXPECT_EQ(size, 43u);
}

// The file header CRC of R2000 files saved by CAD programs, seeded as we seed it.
TEST(Crc16, MatchesTheFileHeadersOfRealFiles) {
  for (const char* name : {"libredwg__example_2000.dwg", "acadsharp__sample_AC1015.dwg",
                           "libopencad__r2000_1arc.dwg"}) {
    std::ifstream in(testing::CorpusFile(std::string("AC1015/") + name), std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    // Makes sure the file reaches past the header before fixed offsets in it are read.
    ASSERT_GT(b.size(), 0x61u);
    // The stored checksum follows directly on the 0x4F bytes it covers, low byte first, so it is
    // not part of its own sum.
    const std::uint16_t stored = static_cast<std::uint16_t>(b[0x4F] | (b[0x50] << 8));
    EXPECT_EQ(Crc16(kCrcSeed, b.data(), 0x4F), stored) << name;
  }
}

}  // namespace
}  // namespace vx::drawing::dwg

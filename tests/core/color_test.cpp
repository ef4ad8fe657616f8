/*
 * Checks SplitRgb against a table of worked colours and against SplitInReals, a slower reference
 * that divides in reals. Red is the lowest byte, then green, then blue, and a negative colour can
 * give negative parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/color.h"
#include "core/numbers.h"

namespace vx {
namespace {

TEST(SplitRgb, BytesAndSigns) {
  struct Case { std::int32_t color; int r, g, b; };
  // Bits above the third byte drop out: 0x1FF8040 gives blue 0x1FF % 256 = 0xFF. For -1 the
  // remainder is -1, which leaves 0 for green and blue.
  for (Case c : {Case{0x123456, 0x56, 0x34, 0x12}, {16777215, 255, 255, 255}, {0x1FF8040, 0x40, 0x80, 0xFF},
                 {-1, -1, 0, 0}, {0, 0, 0, 0}}) {
    Rgb16 rgb = SplitRgb(c.color);
    EXPECT_EQ(rgb.red, c.r) << c.color;
    EXPECT_EQ(rgb.green, c.g) << c.color;
    EXPECT_EQ(rgb.blue, c.b) << c.color;
  }
}

// The split as the rule says it: the divisions in reals, their quotients rounded to 32-bit
// integers (ties to even). The integer split must give the same for every colour.
Rgb16 SplitInReals(std::int32_t color) {
  const std::int64_t c = color;
  const std::int64_t r = c % 256;
  // Taking r off first leaves a multiple of 256, so the quotient is whole. For -256, r is 0 and g
  // is -1, and nothing is left for blue.
  const std::int64_t g = static_cast<std::int64_t>(RoundToInt32(static_cast<double>(c - r) / 256.0)) % 256;
  const std::int64_t b =
      static_cast<std::int64_t>(RoundToInt32(static_cast<double>(c - 256 * g - r) / 65536.0)) % 256;
  return {static_cast<std::int16_t>(r), static_cast<std::int16_t>(g), static_cast<std::int16_t>(b)};
}

TEST(SplitRgb, GivesTheRuleInRealsForEveryKindOfColour) {
  std::vector<std::int32_t> colors{std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), -16777216, -16777215, -65536,
                                   -256, -255, -1, 0, 1, 255, 256, 65535, 65536, 16777215, 16777216};
  // The fixed seed gives the same colours in each run, so a failure can be repeated.
  std::mt19937 random(2);
  for (int i = 0; i < 200000; ++i) colors.push_back(static_cast<std::int32_t>(random()));
  for (std::int32_t c : colors) {
    const Rgb16 want = SplitInReals(c), got = SplitRgb(c);
    ASSERT_EQ(got.red, want.red) << c;
    ASSERT_EQ(got.green, want.green) << c;
    ASSERT_EQ(got.blue, want.blue) << c;
  }
}

}  // namespace
}  // namespace vx

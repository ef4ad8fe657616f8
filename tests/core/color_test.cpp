/*
 * Checks how SplitRgb takes a colour apart: red is the lowest byte, then green, then blue, so
 * 0x123456 gives 0x56, 0x34, 0x12.
 */
#include <gtest/gtest.h>

#include "core/color.h"

namespace vx {
namespace {

TEST(SplitRgb, BytesAndSigns) {
  struct Case { std::int32_t color; int r, g, b; };
  // In 0x1FF8040 the bit above the low 24 is ignored. A negative colour is not split: -1 gives red
  // -1 and zero for the others.
  for (Case c : {Case{0x123456, 0x56, 0x34, 0x12}, {16777215, 255, 255, 255}, {0x1FF8040, 0x40, 0x80, 0xFF},
                 {-1, -1, 0, 0}, {0, 0, 0, 0}}) {
    Rgb16 rgb = SplitRgb(c.color);
    EXPECT_EQ(rgb.red, c.r) << c.color;
    EXPECT_EQ(rgb.green, c.g) << c.color;
    EXPECT_EQ(rgb.blue, c.b) << c.color;
  }
}

}  // namespace
}  // namespace vx

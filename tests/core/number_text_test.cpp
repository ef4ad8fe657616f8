/*
 * Pins both directions between numbers and text. Reading takes the longest leading number, skips
 * blanks even between digits and gives 0 when there is none. Writing puts a blank where a minus
 * sign would stand and drops the zero before the point.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/number_text.h"

namespace vx {
namespace {

TEST(ReadNumber, LeadingNumberRule) {
  struct Case { const char* text; double value; };
  // "2D2" is 200 because D marks an exponent like E, while "1E" has no exponent digits and stays
  // 1. &hFFFF fits 16 bits and is read as signed, giving -1; &H10000 does not fit and gives 65536.
  for (Case c : {Case{"600.5mm", 600.5}, {"1 2", 12}, {"  -3.5", -3.5}, {"S", 0}, {"", 0}, {"D", 0},
                 {"T", 0}, {"1.2.3", 1.2}, {"1e3", 1000}, {"2D2", 200}, {"1E", 1}, {"1e-2x", 0.01},
                 {"&H10", 16}, {"&hFFFF", -1}, {"&O17", 15}, {"&H10000", 65536}, {".5", 0.5},
                 {"\t7\n", 7}, {"+4", 4}, {"-", 0}, {"12;3", 12}, {"15;2;1", 15}, {"7.5", 7.5},
                 {"0015000", 15000}, {" 2", 2}}) {
    EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
  }
  // A value beyond the double range fails instead of becoming infinity.
  EXPECT_THROW(ReadNumber("1e400"), CadError);
}

TEST(WriteNumber, SinglesAndDoubles) {
  EXPECT_EQ(WriteNumber(800.0f), " 800");
  EXPECT_EQ(WriteNumber(0.5f), " .5");
  EXPECT_EQ(WriteNumber(-2.5f), "-2.5");
  EXPECT_EQ(WriteNumber(0.0f), " 0");
  EXPECT_EQ(WriteNumber(-0.0), " 0");
  EXPECT_EQ(WriteNumber(-0.25), "-.25");
  EXPECT_EQ(WriteNumber(37.5f), " 37.5");
  EXPECT_EQ(WriteNumber(0.1f), " .1");  // 7 digits hide the float's error
  // Widened to double, the same value is written with 15 digits and the float's error shows.
  EXPECT_EQ(WriteNumber(static_cast<double>(0.1f)), " .100000001490116");
  EXPECT_EQ(WriteNumber(384.0), " 384");
  EXPECT_EQ(WriteNumber(1e16), " 1E+16");
  EXPECT_EQ(WriteNumber(123456789012345.0), " 123456789012345");
  // Eight digits are one more than a float gets, so the exponent form is used; the 15-digit double
  // above still fits.
  EXPECT_EQ(WriteNumber(10000000.0f), " 1E+07");
  EXPECT_EQ(WriteNumber(1.5e-5), " 1.5E-05");
  EXPECT_EQ(Trimmed(" .25 "), ".25");
}

}  // namespace
}  // namespace vx

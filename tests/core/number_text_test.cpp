#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/decimal_text.h"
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

// The writing rule as printf's %G gives it, the form the rule was first made with.
std::string PrintfForm(double value, int digits) {
  if (value == 0.0 || std::isnan(value)) return " 0";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : " 1.#INF";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string text = buffer;
  std::string out = text[0] == '-' ? "-" : " ";
  std::size_t start = text[0] == '-' ? 1 : 0;
  if (text.compare(start, 2, "0.") == 0) start += 1;
  return out + text.substr(start);
}

TEST(WriteNumber, SameFormAsPrintfWhereRoundingIsHard) {
  const double kMax = std::numeric_limits<double>::max();
  const double kTiny = std::numeric_limits<double>::denorm_min();
  // Exact binary ties at the last digit (halves go to the even digit), the switch between
  // fixed and exponent forms, signs, the range's ends, subnormals and not-numbers.
  for (double v : {1000000000000005.0, 1000000000000015.0, 1000000000000025.0, -1000000000000005.0,
                   999999999999999.5, 9999999999999995.0, 0.5, 2.5, 0.125, 1e15, 1e16, 999999999999999.0,
                   1e-4, 1e-5, 0.0001234, -0.0, 0.0, kMax, -kMax, kTiny, -kTiny, 2.2250738585072014e-308,
                   123456789012345678.0, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 1e100, 1e-100, 4503599627370497.5,
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(WriteNumber(v), PrintfForm(v, 15)) << v;
  }
  // Single floats: 12345665 and 12345675 are ties at the 7th digit.
  for (float v : {12345665.0f, 12345675.0f, -12345665.0f, 0.1f, 1e-5f, 1e-4f, 9999999.0f, 99999995.0f,
                  3.4028235e38f, 1.4e-45f, 1.17549435e-38f, 16777216.0f, 0.3f, 33.333333f}) {
    EXPECT_EQ(WriteNumber(v), PrintfForm(static_cast<double>(v), 7)) << v;
  }
  // A sweep over bit patterns of every magnitude, and over the short decimals jobs use.
  std::mt19937_64 random(19);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    ASSERT_EQ(WriteNumber(d), PrintfForm(d, 15)) << bits;
    const auto bits32 = static_cast<std::uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    ASSERT_EQ(WriteNumber(f), PrintfForm(static_cast<double>(f), 7)) << bits32;
    const double decimal = static_cast<double>(static_cast<std::int64_t>(bits % 2000001) - 1000000) / 1000.0;
    ASSERT_EQ(WriteNumber(decimal), PrintfForm(decimal, 15)) << decimal;
    ASSERT_EQ(WriteNumber(static_cast<float>(decimal)), PrintfForm(static_cast<float>(decimal), 7)) << decimal;
  }
}

TEST(ReadNumber, SameValuesAsStrtod) {
  // Long mantissas, the range's ends, subnormals, values that round to zero (with their sign)
  // and exponents written with D.
  for (const char* text : {"123456789012345678901234567890.123456789e-20", "1.7976931348623157e308",
                           "2.2250738585072011e-308", "4.9e-324", "2e-324", "1e-400", "-1e-400",
                           "0.1", "-0", "9007199254740993", "0.30000000000000004", "1e-310", "-.5e1",
                           "000000000000000000000000000000000000000000000000000000000000000000000001.5"}) {
    const double expected = std::strtod(text, nullptr);
    const double read = ReadNumber(text);
    EXPECT_EQ(read, expected) << text;
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
  EXPECT_EQ(ReadNumber("1.5D+3 "), 1500);
  EXPECT_EQ(ReadNumber("+2.5e"), 2.5);
  EXPECT_THROW(ReadNumber("-1.8e308"), CadError);
  EXPECT_THROW(ReadNumber("1e99999999999999999999"), CadError);
  EXPECT_EQ(ReadNumber("1e-99999999999999999999"), 0);
  // A number longer than the collecting buffer, with an exponent that is dropped.
  EXPECT_EQ(ReadNumber(std::string(100, '1') + "e"), std::strtod(std::string(100, '1').c_str(), nullptr));
  EXPECT_EQ(DecimalValue("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(DecimalValue("not a number"), 0);
}

}  // namespace
}  // namespace vx

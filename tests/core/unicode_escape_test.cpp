/*
 * Checks the reader and writer of \U+XXXX escapes against each other. The first test starts each
 * text at position 0 and expects the position past the escape, or unmoved where none is read; the
 * second writes characters and reads them back whole.
 */
#include "core/unicode_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(UnicodeEscape, ReadsUnitsAndPairsAndLeavesTheRest) {
  const struct {
    const char* text;
    bool escape;
    char32_t c;
    std::size_t end;
  } cases[] = {
      {"\\U+00B0x", true, 0xB0, 7},
      {"\\u+65e5", true, 0x65E5, 7},
      {"\\U+D83D\\U+DE00", true, 0x1F600, 14},  // a surrogate pair: one character
      {"\\U+D83Dx", true, 0xFFFD, 7},           // a high half alone
      {"\\U+D83D\\U+0041", true, 0xFFFD, 7},    // ... followed by another character
      {"\\U+DE00", true, 0xFFFD, 7},            // a low half alone
      {"\\U+12", false, 0, 0},                  // cut short
      {"\\U+12G4", false, 0, 0},
      {"\\X+1234", false, 0, 0},
      {"plain", false, 0, 0},
  };
  // Example: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  for (const auto& k : cases) {
    std::size_t i = 0;
    char32_t c = 0;
    EXPECT_EQ(ReadUnicodeEscape(k.text, i, c), k.escape) << k.text;
    EXPECT_EQ(i, k.end) << k.text;
    if (k.escape) {
      EXPECT_EQ(c, k.c) << k.text;
    }
  }
}

TEST(UnicodeEscape, WritesFourDigitUnitsThatReadBack) {
  for (char32_t c : {char32_t{0x7F}, char32_t{0x2192}, char32_t{0xFFFD}, char32_t{0x1F600}, char32_t{0x10FFFF}}) {
    std::string out;
    AppendUnicodeEscape(out, c);
    // One unit takes 7 bytes; from 0x10000 on, a surrogate pair takes 14.
    EXPECT_EQ(out.size(), c < 0x10000 ? 7u : 14u);
    std::size_t i = 0;
    char32_t back = 0;
    ASSERT_TRUE(ReadUnicodeEscape(out, i, back));
    EXPECT_EQ(back, c);
    EXPECT_EQ(i, out.size());
  }
}

}  // namespace
}  // namespace vx

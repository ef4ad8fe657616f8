// The code pages of drawing files: their characters (checked against what Python's codecs give
// for the same bytes), both ways, their escapes and how files name them.
#include "core/code_pages.h"

#include <gtest/gtest.h>

#include "core/code_page_names.h"
#include "core/code_page_text.h"

namespace vx {
namespace {

TEST(CodePages, TextsOfEveryFamilyBothWays) {
  const struct {
    int page;
    std::string bytes, utf8;
  } cases[] = {
      {1251, "\xd1\xeb\xee\xe9", "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb9"},  // Слой
      {1253, "\xc5\xeb\xeb\xe7\xed\xe9\xea\xdc", "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"},
      {874, "\xe4\xb7\xc2", "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2"},  // ไทย
      {866, "\x91\xab\xae\xa9", "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb9"},
      {437, "\xc3\xc4\xb4", "\xe2\x94\x9c\xe2\x94\x80\xe2\x94\xa4"},
      {10000, "\x8e\xb7", "\xc3\xa9\xe2\x88\x91"},
      // Double-byte: the second byte of 表 and ソ is a backslash, of ／ a caret.
      {932, "\x95\x5c\x83\x5c\x81\x5e\x90\x7d\x96\xca", "\xe8\xa1\xa8\xe3\x82\xbd\xef\xbc\x8f\xe5\x9b\xb3\xe9\x9d\xa2"},
      {932, "\xb1x", "\xef\xbd\xb1x"},  // a half-width katakana: one byte
      {936, "\xd6\xd0\xce\xc4\xb2\xe3", "\xe4\xb8\xad\xe6\x96\x87\xe5\xb1\x82"},  // 中文层
      {949, "\xc7\xd1\xb1\xb9\xbe\xee", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},  // 한국어
      {950, "\xa4\xa4\xa4\xe5\xb3\x5c", "\xe4\xb8\xad\xe6\x96\x87\xe8\xa8\xb1"},  // 中文許
  };
  for (const auto& c : cases) {
    const CodePage* page = FindCodePage(c.page);
    ASSERT_NE(page, nullptr) << c.page;
    EXPECT_EQ(TextOfCodePage(c.bytes, page), c.utf8) << c.page;
    EXPECT_EQ(CodePageTextOf(c.utf8, *page), c.bytes) << c.page;
  }
}

// Every character of every page (its bytes and pairs) is written with bytes that read back as
// it: the reverse tables the writer uses agree with the tables the reader uses.
TEST(CodePages, EveryCharacterOfEveryPageWritesBackToItself) {
  const int pages[] = {437, 850, 852, 855, 857, 860, 861, 863, 864, 865, 866, 869, 874, 1250, 1251, 1252, 1253,
                       1254, 1255, 1256, 1257, 1258, 10000, 28591, 28592, 28593, 28594, 28595, 28596, 28597,
                       28598, 28599, 932, 936, 949, 950, 1361};
  for (int number : pages) {
    const CodePage* page = FindCodePage(number);
    ASSERT_NE(page, nullptr) << number;
    int characters = 0;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      for (unsigned trail = 0; trail <= (page->DoubleByte() ? 0xFFu : 0u); ++trail) {
        std::string bytes(1, static_cast<char>(lead));
        if (page->DoubleByte()) bytes.push_back(static_cast<char>(trail));
        std::size_t i = 0;
        const char32_t c = NextCodePageCharacter(*page, bytes, i);
        if (c == kUnmappedCharacter || (page->DoubleByte() && i == 1)) continue;
        ++characters;
        std::string written;
        ASSERT_TRUE(AppendCodePageCharacter(*page, c, written)) << number << " " << lead << " " << trail;
        std::size_t k = 0;
        EXPECT_EQ(NextCodePageCharacter(*page, written, k), c) << number << " " << lead << " " << trail;
        EXPECT_EQ(k, written.size());
      }
    }
    EXPECT_GT(characters, page->DoubleByte() ? 7000 : 80) << number;
  }
}

TEST(CodePages, EscapesAndBrokenBytes) {
  const CodePage& western = WesternCodePage();
  // \U+ escapes, a surrogate pair of them, and \M+n escapes of each double-byte page.
  EXPECT_EQ(TextOfCodePage("\\U+5C42-\\U+D83D\\U+DE00", &western), "\xe5\xb1\x82-\xf0\x9f\x98\x80");
  EXPECT_EQ(TextOfCodePage("\\M+1907D\\M+2A4A4\\M+3B0A1\\M+5D6D0", &western),
            "\xe5\x9b\xb3\xe4\xb8\xad\xea\xb0\x80\xe4\xb8\xad");  // 図 中 가 中
  EXPECT_EQ(TextOfCodePage("\\M+6907D \\M+1907", &western), "\\M+6907D \\M+1907");  // not escapes
  EXPECT_EQ(TextOfCodePage("\\M+10000", &western), "\xef\xbf\xbd");               // no such pair
  // A lead byte at the end, or before an ASCII byte, reads as U+FFFD and keeps what follows.
  const CodePage& japanese = *FindCodePage(932);
  EXPECT_EQ(TextOfCodePage("ab\x95", &japanese), "ab\xef\xbf\xbd");
  EXPECT_EQ(TextOfCodePage("\x95\n", &japanese), "\xef\xbf\xbd\n");
  // Characters outside the page are escaped; the escape reads back.
  EXPECT_EQ(CodePageTextOf("\xe4\xb8\xad\xc3\xa4", japanese), "\x92\x86\\U+00E4");
  EXPECT_EQ(TextOfCodePage("\x92\x86\\U+00E4", &japanese), "\xe4\xb8\xad\xc3\xa4");
  // Null page: UTF-8, bytes that begin no valid sequence as 1252 characters.
  EXPECT_EQ(TextOfCodePage("\xc3\xa4 \x80", nullptr), "\xc3\xa4 \xe2\x82\xac");
}

TEST(CodePageNames, DwgNumbersAndDxfNames) {
  const struct {
    std::uint16_t dwg;
    std::string_view name;
    int number;
  } cases[] = {
      {30, "ANSI_1252", 1252}, {29, "ANSI_1251", 1251}, {38, "ANSI_932", 932}, {39, "ANSI_936", 936},
      {40, "ANSI_949", 949},   {41, "ANSI_950", 950},   {37, "ANSI_874", 874}, {44, "ANSI_1258", 1258},
      {27, "DOS866", 866},     {23, "MACINTOSH", 10000}, {8, "ISO_8859_7", 28597}, {42, "ANSI_1361", 1361},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DwgCodePageName(c.dwg), c.name);
    EXPECT_EQ(CodePageOfDwgNumber(c.dwg), c.number);
    EXPECT_EQ(CodePageOfName(c.name), c.number);
    EXPECT_EQ(DwgNumberOfCodePage(c.number), c.dwg) << c.name;
    EXPECT_EQ(CodePageName(c.number), c.name);
  }
  // Older names of the same pages read; writing takes the ANSI_ name.
  EXPECT_EQ(CodePageOfName("dos932"), 932);
  EXPECT_EQ(CodePageOfName("BIG5"), 950);
  EXPECT_EQ(CodePageOfName("GB2312"), 936);
  EXPECT_EQ(CodePageOfName("KSC5601"), 949);
  // Unicode and unknown numbers name no code page; files of them are written in 1252.
  EXPECT_EQ(CodePageOfDwgNumber(0), 0);
  EXPECT_EQ(CodePageOfDwgNumber(43), 0);
  EXPECT_EQ(CodePageOfDwgNumber(999), 0);
  EXPECT_EQ(DwgCodePageName(999), "");
  EXPECT_EQ(CodePageOfName("ANSI_65001"), 0);
  EXPECT_EQ(DwgNumberOfCodePage(0), kDwgWesternCodePage);
  EXPECT_EQ(CodePageName(65001), "ANSI_1252");
}

}  // namespace
}  // namespace vx

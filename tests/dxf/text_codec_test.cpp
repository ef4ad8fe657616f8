#include "drawing/dxf/text_codec.h"

#include <gtest/gtest.h>

namespace vx::drawing::dxf {
namespace {

TEST(DxfText, EncodesForCodePage1252WithEscapesForTheRest) {
  const struct {
    std::string utf8, file;
  } cases[] = {
      {"Panel 12", "Panel 12"},
      {"M\xc3\xa4nner \xc3\xb8", "M\xe4nner \xf8"},      // Latin-1 letters: their byte
      {"\xe2\x82\xac 5", "\x80 5"},                      // euro sign: 0x80 in 1252
      {"\xe6\x97\xa5", "\\U+65E5"},                      // outside the code page
      {"\xf0\x9f\x98\x80", "\\U+D83D\\U+DE00"},          // beyond the basic plane: two units
      {"a\nb\tc", "a^Jb^Ic"},                            // control characters: caret form
      {"x^2", "x^ 2"},                                   // a caret itself
      {"\xe9t\xe9", "\xe9t\xe9"},                        // not UTF-8: taken as 1252 bytes
      {"\x7f", "\\U+007F"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeText(c.utf8), c.file) << c.file;
}

TEST(DxfText, DecodesCodePageUtf8EscapesAndCarets) {
  EXPECT_EQ(DecodeText("M\xe4nner \x80", CodePageText(1252)), "M\xc3\xa4nner \xe2\x82\xac");
  EXPECT_EQ(DecodeText("M\xc3\xa4nner", Utf8Text()), "M\xc3\xa4nner");
  EXPECT_EQ(DecodeText("\\U+65e5\\U+D83D\\U+DE00", CodePageText(1252)), "\xe6\x97\xa5\xf0\x9f\x98\x80");
  EXPECT_EQ(DecodeText("a^Jb^ c", CodePageText(1252)), "a\nb^c");
  // Broken escapes stay as text or become the replacement character, never cut a text.
  EXPECT_EQ(DecodeText("\\U+12", CodePageText(1252)), "\\U+12");
  EXPECT_EQ(DecodeText("\\U+D83Dx", CodePageText(1252)), "\xef\xbf\xbdx");
  EXPECT_EQ(DecodeText("end^", CodePageText(1252)), "end^");
  // Other Windows code pages by their number; an unknown one reads as 1252.
  EXPECT_EQ(DecodeText("\x8a\xb9", CodePageText(1250)), "\xc5\xa0\xc4\x85");  // S caron, a ogonek
  EXPECT_EQ(DecodeText("\xc0", CodePageText(1251)), "\xd0\x90");              // Cyrillic A
  EXPECT_EQ(DecodeText("\xe4", CodePageText(65001)), "\xc3\xa4");
  // A double-byte page: the second bytes of 表 (a backslash) and ／ (a caret) stay theirs.
  EXPECT_EQ(DecodeText("\x95\x5cU+0041\x81\x5eJ", CodePageText(932)), "\xe8\xa1\xa8U+0041\xef\xbc\x8fJ");
}

TEST(DxfText, TextsOfADoubleBytePageSurviveTheRoundTrip) {
  // 表 ソ ／ 図面, a caret, a line feed, a character outside the page (ä) and an emoji.
  const std::string text = "\xe8\xa1\xa8\xe3\x82\xbd\xef\xbc\x8f\xe5\x9b\xb3\xe9\x9d\xa2 ^\n\xc3\xa4\xf0\x9f\x98\x80";
  const std::string encoded = EncodeText(text, CodePageText(932));
  EXPECT_EQ(encoded, "\x95\x5c\x83\x5c\x81\x5e\x90\x7d\x96\xca ^ ^J\\U+00E4\\U+D83D\\U+DE00");
  EXPECT_EQ(DecodeText(encoded, CodePageText(932)), text);
}

TEST(DxfText, EveryValidTextSurvivesTheRoundTrip) {
  const std::string texts[] = {"", "plain", "\xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac \xe2\x80\x93 \xc5\x93",
                               "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "line\nbreak ^ caret \\ back",
                               std::string("\x01\x1f", 2)};
  for (const std::string& t : texts) {
    std::string encoded = EncodeText(t);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(DecodeText(encoded, CodePageText(1252)), t);
  }
}

}  // namespace
}  // namespace vx::drawing::dxf

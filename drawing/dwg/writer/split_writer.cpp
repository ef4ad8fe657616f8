#include "drawing/dwg/writer/split_writer.h"

#include <array>

#include "core/error.h"
#include "core/unicode_escape.h"

namespace vx::drawing::dwg {

namespace {

// Code points of the bytes 0x80 to 0x9F in code page 1252 (those unassigned kept as the byte).
constexpr std::array<char16_t, 32> kHigh1252{
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void AppendUnit(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

// The writer's texts are in code page 1252 with \U+XXXX escapes for the characters it lacks
// (text_encoding.h): a UTF-16 file holds those characters themselves.
std::u16string Utf16Of(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    if (text[i] == '\\' && ReadUnicodeEscape(text, i, c)) {
      AppendUnit(out, c);
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i++]);
    out.push_back(b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : static_cast<char16_t>(b));
  }
  return out;
}

void SplitWriter::TextTooLong() { Fail("DWG writer: a text is longer than 65534 characters"); }

}  // namespace vx::drawing::dwg

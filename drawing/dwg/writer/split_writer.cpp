#include "drawing/dwg/writer/split_writer.h"

#include "core/code_page_text.h"
#include "core/error.h"
#include "core/unicode_escape.h"

namespace vx::drawing::dwg {

namespace {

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

// The writer's texts of these versions are UTF-8 (text_encoding.h); an escape \U+XXXX in one
// is the character it stands for, as CAD programs read it.
std::u16string Utf16Of(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    if (text[i] == '\\' && ReadUnicodeEscape(text, i, c)) {
      AppendUnit(out, c);
      continue;
    }
    AppendUnit(out, NextLenientUtf8(text, i));
  }
  return out;
}

void SplitWriter::TextTooLong() { Fail("DWG writer: a text is longer than 65534 characters"); }

}  // namespace vx::drawing::dwg

/*
 * Converts text between UTF-8 and the bytes of a DXF value, one character at a time, in both
 * directions. Both loops hand their byte index to the core decoders, which move it past what they
 * consumed; only plain characters and caret codes are stepped over by hand. A null code page
 * selects UTF-8 each way.
 */
#include "drawing/dxf/text_codec.h"

#include "core/code_page_names.h"
#include "core/code_page_text.h"
#include "core/unicode_escape.h"
#include "core/utf8.h"

namespace vx::drawing::dxf {

namespace {

constexpr char kCaret = '^';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

}  // namespace

TextEncoding CodePageText(int code_page) {
  const CodePage* page = FindCodePage(code_page);
  return TextEncoding{page ? page : &WesternCodePage()};
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextLenientUtf8(utf8, i);
    if (cp < kFirstPrintable) {
      out += kCaret;
      // A line feed, 0x0A, plus 0x40 gives 0x4A, so it is written ^J; DecodeText subtracts the
      // same offset.
      out += static_cast<char>(cp + 0x40);
      continue;
    }
    if (cp == static_cast<char32_t>(kCaret)) {
      out += "^ ";
      continue;
    }
    if (encoding.code_page == nullptr) {
      AppendUtf8(out, cp);
    } else if (cp == kDelete || !AppendCodePageCharacter(*encoding.code_page, cp, out)) {
      // Reached for DEL and for characters the page cannot hold; UTF-8 output never gets here.
      AppendUnicodeEscape(out, cp);
    }
  }
  return out;
}

bool NeedsDecoding(std::string_view raw) {
  for (char c : raw) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || c == kCaret || c == '\\') return true;
  }
  return false;
}

std::string DecodeText(std::string_view raw, TextEncoding encoding) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  // Characters one at a time, so that the second byte of a double-byte character (which may
  // be a caret or a backslash) is never taken for one.
  while (i < raw.size()) {
    char c = raw[i];
    // A caret that ends the value, or stands before anything but a space or '@' to '_', falls
    // through to the steps below.
    if (c == kCaret && i + 1 < raw.size()) {
      char next = raw[i + 1];
      if (next == ' ') {
        out += kCaret;
        i += 2;
        continue;
      }
      if (next >= '@' && next <= '_') {
        out += static_cast<char>(next - 0x40);
        i += 2;
        continue;
      }
    }
    char32_t escaped;
    // On success the index already stands after the escape, so the loop continues without
    // advancing it.
    if (ReadTextEscape(raw, i, escaped)) {
      AppendUtf8(out, escaped);
      continue;
    }
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      ++i;
    } else if (encoding.code_page == nullptr) {
      AppendUtf8(out, NextLenientUtf8(raw, i));
    } else {
      AppendUtf8(out, NextCodePageCharacter(*encoding.code_page, raw, i));
    }
  }
  return out;
}

}  // namespace vx::drawing::dxf

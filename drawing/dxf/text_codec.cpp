#include "drawing/dxf/text_codec.h"

#include <cstdint>

#include "core/unicode_escape.h"
#include "core/utf8.h"

namespace vx::drawing::dxf {

namespace {

constexpr char kCaret = '^';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

constexpr int kWesternCodePage = 1252;

const HighHalf& Cp1252() {
  static const HighHalf& high = *CodePageHighHalf(kWesternCodePage);
  return high;
}

char32_t FromCodePage(const HighHalf& high, unsigned char byte) {
  return byte < 0x80 ? byte : high[byte - 0x80];
}

char32_t FromCp1252(unsigned char byte) { return FromCodePage(Cp1252(), byte); }

// The code page 1252 byte of a code point, or -1 when it has none.
int ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  const HighHalf& high = Cp1252();
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

namespace {

// The text with control characters and carets as caret codes, the other characters in code
// page 1252 (with escapes for the rest) or, for `utf8`, as UTF-8.
std::string Encode(std::string_view utf8, bool to_utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t at = i;
    char32_t cp = NextUtf8(utf8, i);
    if (cp == kNotUtf8) cp = FromCp1252(static_cast<unsigned char>(utf8[at]));
    if (cp < kFirstPrintable) {
      out += kCaret;
      out += static_cast<char>(cp + 0x40);
      continue;
    }
    if (cp == static_cast<char32_t>(kCaret)) {
      out += "^ ";
      continue;
    }
    if (to_utf8) {
      AppendUtf8(out, cp);
      continue;
    }
    int byte = cp == kDelete ? -1 : ToCp1252(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      AppendUnicodeEscape(out, cp);
    }
  }
  return out;
}

}  // namespace

std::string EncodeText(std::string_view utf8) { return Encode(utf8, false); }

std::string EncodeUtf8Text(std::string_view utf8) { return Encode(utf8, true); }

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
  while (i < raw.size()) {
    char c = raw[i];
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
    if (ReadUnicodeEscape(raw, i, escaped)) {
      AppendUtf8(out, escaped);
      continue;
    }
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      ++i;
    } else if (encoding.code_page == nullptr) {
      std::size_t at = i;
      char32_t cp = NextUtf8(raw, i);
      if (cp == kNotUtf8) cp = FromCp1252(static_cast<unsigned char>(raw[at]));
      AppendUtf8(out, cp);
    } else {
      AppendUtf8(out, FromCodePage(*encoding.code_page, b));
      ++i;
    }
  }
  return out;
}

}  // namespace vx::drawing::dxf

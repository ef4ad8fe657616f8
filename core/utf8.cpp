/*
 * Decodes and encodes UTF-8 one code point at a time. The decoder takes the length from the lead
 * byte, gathers six bits from each continuation byte and then checks the result. The encoder
 * checks nothing, so a caller must sort out kNotUtf8 before passing a decoded value on.
 */
#include "core/utf8.h"

namespace vx {

namespace {
constexpr char32_t kLargestCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
}  // namespace

char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // Requires i < text.size().
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t length = 0;
  char32_t c = 0, smallest = 0;
  // C0, C1, F5 and above, and stray continuation bytes match no branch and leave length 0, which
  // is invalid.
  if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, c = b0 & 0x1Fu, smallest = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, c = b0 & 0x0Fu, smallest = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, c = b0 & 0x07u, smallest = 0x10000;
  bool valid = length > 0 && i + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const unsigned char b = byte(i + k);
    valid = (b & 0xC0) == 0x80;
    c = c << 6 | (b & 0x3Fu);
  }
  // The smallest value rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
  valid = valid && c >= smallest && c <= kLargestCodePoint && !(c >= kFirstSurrogate && c <= kLastSurrogate);
  if (!valid) {
    // Moving one byte keeps what follows a broken lead: E2 41 gives kNotUtf8, then 'A'.
    ++i;
    return kNotUtf8;
  }
  i += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vx

/*
 * Converts between code points and escapes that each hold one UTF-16 unit. Reading parses one unit
 * and, when it is a high surrogate, looks at the next escape for the low one. Writing splits a
 * code point beyond the basic plane into such a pair. Lower-case digits are read, but upper-case
 * ones are written.
 */
#include "core/unicode_escape.h"

namespace vx {

namespace {

constexpr std::string_view kPrefix = "\\U+";
constexpr std::size_t kDigits = 4, kEscapeSize = 3 + kDigits;
constexpr char32_t kHighFirst = 0xD800, kLowFirst = 0xDC00, kSurrogatesEnd = 0xE000;
constexpr char32_t kBasicPlaneEnd = 0x10000, kReplacement = 0xFFFD;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The UTF-16 unit of one escape at text[i] (the U in either case), or -1.
long UnitAt(std::string_view text, std::size_t i) {
  // The size is tested first, so every index below stays inside the text.
  if (i + kEscapeSize > text.size() || text[i] != '\\' || (text[i + 1] != 'U' && text[i + 1] != 'u') ||
      text[i + 2] != '+')
    return -1;
  long unit = 0;
  for (std::size_t k = kPrefix.size(); k < kEscapeSize; ++k) {
    const int h = HexValue(text[i + k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  // Four digits give at most 0xFFFF, so -1 never collides with a unit.
  return unit;
}

void AppendUnit(std::string& out, char32_t unit) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += kPrefix;
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

bool ReadUnicodeEscape(std::string_view text, std::size_t& i, char32_t& c) {
  const long unit = UnitAt(text, i);
  if (unit < 0) return false;
  i += kEscapeSize;
  c = static_cast<char32_t>(unit);
  if (c >= kHighFirst && c < kLowFirst) {
    const long low = UnitAt(text, i);
    if (low >= static_cast<long>(kLowFirst) && low < static_cast<long>(kSurrogatesEnd)) {
      // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = kBasicPlaneEnd + ((c - kHighFirst) << 10) + (static_cast<char32_t>(low) - kLowFirst);
      i += kEscapeSize;
    } else {
      // Only the first escape is consumed, so whatever follows is read by the next call.
      c = kReplacement;
    }
  } else if (c >= kLowFirst && c < kSurrogatesEnd) {
    c = kReplacement;
  }
  return true;
}

void AppendUnicodeEscape(std::string& out, char32_t c) {
  if (c < kBasicPlaneEnd) {
    AppendUnit(out, c);
    return;
  }
  // For 0x1F600, v is 0xF600: its upper bits 0x3D give D83D, its low ten bits 0x200 give DE00.
  const char32_t v = c - kBasicPlaneEnd;
  AppendUnit(out, kHighFirst + (v >> 10));
  AppendUnit(out, kLowFirst + (v & 0x3FF));
}

}  // namespace vx

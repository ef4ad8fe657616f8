/*
 * Converts text values between the document's UTF-8 and the bytes of a DXF file. EncodeText takes
 * one code point at a time and picks a caret pair, a single code page 1252 byte or one or two
 * \U+XXXX escapes. DecodeText tries the same forms in turn at each position, caret pairs first,
 * then escapes, then plain or encoded bytes. Both directions share a fallback: a byte that does
 * not start a valid UTF-8 sequence is read as a code page 1252 character, so damaged input yields
 * text rather than an error.
 */
#include "drawing/dxf/text_codec.h"

#include <cstdint>

namespace vx::drawing::dxf {

namespace {

constexpr char32_t kNoCodePoint = 0xFFFFFFFF;
constexpr char kCaret = '^';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

constexpr int kWesternCodePage = 1252;

const HighHalf& Cp1252() {
  static const HighHalf& high = *CodePageHighHalf(kWesternCodePage);
  return high;
}

char32_t FromCodePage(const HighHalf& high, unsigned char byte) {
  // The table covers the upper half alone, so byte 0x80 is its entry 0.
  return byte < 0x80 ? byte : high[byte - 0x80];
}

char32_t FromCp1252(unsigned char byte) { return FromCodePage(Cp1252(), byte); }

// The code page 1252 byte of a code point, or -1 when it has none.
int ToCp1252(char32_t cp) {
  // ASCII and 0xA0 to 0xFF have the same numbers in Unicode and code page 1252. Other code points
  // need the search: the euro sign U+20AC is found at entry 0 and gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  const HighHalf& high = Cp1252();
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Invalid sequences give kNoCodePoint
// and advance by one byte.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = 0;
  char32_t cp = 0;
  // The leading bits of the first byte give the length, and the rest of it the top bits of the
  // code point. A stray continuation byte matches none of the three patterns.
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07u;
  } else {
    ++i;
    return kNoCodePoint;
  }
  // Checked before the continuation bytes are read, as the sequence may be cut off by the end of
  // the text.
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return kNoCodePoint;
  }
  for (int k = 1; k < length; ++k) {
    unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kNoCodePoint;
    }
    // Each continuation byte adds six bits: E2 82 AC runs through 0x2, 0x82 and 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // The smallest code point that needs each length, indexed by length. It refuses overlong forms:
  // C0 80 would give 0, below the 0x80 that two bytes require.
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[static_cast<std::size_t>(length)] || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kNoCodePoint;
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Writes exactly four hex digits, so the unit must be below 0x10000; higher bits would be dropped.
void AppendEscape(std::string& out, char32_t unit) {
  constexpr const char* kHex = "0123456789ABCDEF";
  out += "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A \U+XXXX escape at raw[i]: its UTF-16 unit, or -1.
long EscapeAt(std::string_view raw, std::size_t i) {
  // The length test comes first and guards the indexing after it. It also makes any position at or
  // past the end a plain "no escape", which DecodeText relies on when it looks for a second
  // surrogate.
  if (i + 7 > raw.size() || raw[i] != '\\' || (raw[i + 1] != 'U' && raw[i + 1] != 'u') ||
      raw[i + 2] != '+')
    return -1;
  long unit = 0;
  for (std::size_t k = 3; k < 7; ++k) {
    int h = HexValue(raw[i + k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

}  // namespace

std::string EncodeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t at = i;
    char32_t cp = NextUtf8(utf8, i);
    if (cp == kNoCodePoint) cp = FromCp1252(static_cast<unsigned char>(utf8[at]));
    if (cp < kFirstPrintable) {
      // Adding 0x40 gives the letter of the caret pair: a line feed, 0x0A, becomes ^J (0x4A).
      out += kCaret;
      out += static_cast<char>(cp + 0x40);
      continue;
    }
    if (cp == static_cast<char32_t>(kCaret)) {
      out += "^ ";
      continue;
    }
    // Delete has a code page byte but is forced into an escape, \U+007F, since the caret form
    // covers just the characters below 0x20.
    int byte = cp == kDelete ? -1 : ToCp1252(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else if (cp < 0x10000) {
      AppendEscape(out, cp);
    } else {
      // Splits the 20 bits left after subtracting 0x10000 into two surrogates: U+1F600 gives
      // 0xF600, hence \U+D83D\U+DE00.
      char32_t v = cp - 0x10000;
      AppendEscape(out, 0xD800 + (v >> 10));
      AppendEscape(out, 0xDC00 + (v & 0x3FF));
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
  while (i < raw.size()) {
    char c = raw[i];
    // A caret at the end of the value, or before a character outside the pairs, falls through and
    // is kept as it stands.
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
    long unit = EscapeAt(raw, i);
    if (unit >= 0) {
      char32_t cp = static_cast<char32_t>(unit);
      i += 7;
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        // The first escape is already passed. When no low surrogate follows, the high one becomes
        // U+FFFD and whatever comes next is decoded on its own.
        long low = EscapeAt(raw, i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
          i += 7;
        } else {
          cp = 0xFFFD;
        }
      } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        cp = 0xFFFD;
      }
      AppendUtf8(out, cp);
      continue;
    }
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      ++i;
    } else if (encoding.code_page == nullptr) {
      std::size_t at = i;
      char32_t cp = NextUtf8(raw, i);
      if (cp == kNoCodePoint) cp = FromCp1252(static_cast<unsigned char>(raw[at]));
      AppendUtf8(out, cp);
    } else {
      AppendUtf8(out, FromCodePage(*encoding.code_page, b));
      ++i;
    }
  }
  return out;
}

}  // namespace vx::drawing::dxf

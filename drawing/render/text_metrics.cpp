#include "drawing/render/text_metrics.h"

#include <algorithm>

namespace vx::drawing {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// East Asian wide and full-width characters, one em each.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

const metrics::WidthRange* RangeOf(char32_t c) {
  for (std::size_t i = 0; i < metrics::kRangeCount; ++i) {
    const metrics::WidthRange& r = metrics::kRanges[i];
    if (c >= r.first && c < r.end && r.widths[c - r.first] > 0) return &r;
  }
  return nullptr;
}

int WidthUnits(char32_t c) {
  if (const metrics::WidthRange* r = RangeOf(c)) return r->widths[c - r->first];
  return IsWide(c) ? metrics::kFont.units_per_em : metrics::kFont.missing_width;
}

// Where the ink of a glyph ends, in font units from its origin; kNoInk for none. A character
// outside the table is taken as inked to its advance.
int InkUnits(char32_t c) {
  if (const metrics::WidthRange* r = RangeOf(c)) return r->ink[c - r->first];
  return WidthUnits(c);
}

}  // namespace

double AdvanceOf(char32_t c) {
  // Combining marks take no room of their own.
  if (c >= 0x0300 && c <= 0x036F) return 0;
  return static_cast<double>(WidthUnits(c)) / metrics::kFont.cap_height;
}

double AdvanceOf(std::string_view text) {
  double sum = 0;
  for (std::size_t at = 0; at < text.size();) sum += AdvanceOf(NextCharacter(text, at));
  return sum;
}

double InkWidthOf(std::string_view text) {
  double pen = 0, ink = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    const int right = InkUnits(c);
    if (right != metrics::kNoInk) ink = std::max(ink, pen + static_cast<double>(right) / metrics::kFont.cap_height);
    pen += AdvanceOf(c);
  }
  return ink;
}

double XHeightPerCap() { return static_cast<double>(metrics::kFont.x_height) / metrics::kFont.cap_height; }
double DescenderPerCap() { return static_cast<double>(metrics::kFont.descender) / metrics::kFont.cap_height; }

char32_t NextCharacter(std::string_view s, std::size_t& at) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(at);
  const std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (n == 0 || at + n > s.size()) {
    ++at;
    return kReplacement;
  }
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    c = (c << 6) | (byte(at + k) & 0x3Fu);
  }
  // Shortest forms only, no surrogates, nothing beyond U+10FFFF.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += n;
  return c;
}

void AppendUtf8(char32_t c, std::string& out) {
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

}  // namespace vx::drawing

#include "drawing/render/text_metrics.h"

#include <algorithm>

#include "core/utf8.h"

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
  const char32_t c = NextUtf8(s, at);
  return c == kNotUtf8 ? kReplacement : c;
}

}  // namespace vx::drawing

#pragma once
// How wide texts are: the advance widths of DejaVu Sans, the font every back end draws texts
// in, so that texts are justified and wrapped where the glyphs end up. The widths are a table
// made from the font (text_metrics_table.cpp, scripts/gen/text_metrics.py); characters outside
// it take the width of the font's replacement character, East Asian wide characters one em.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::drawing {

namespace metrics {
// The font's vertical measures in its units, and the width of a character it lacks.
struct FontFacts {
  int units_per_em, cap_height, x_height, descender, missing_width;
};
// Advance widths of the characters first to end - 1 (0: the font lacks it), and where the ink
// of each ends from its origin (kNoInk: it has none, as a space).
inline constexpr std::int16_t kNoInk = -32768;
struct WidthRange {
  char32_t first, end;
  const std::uint16_t* widths;
  const std::int16_t* ink;
};
extern const FontFacts kFont;
extern const WidthRange kRanges[];
extern const std::size_t kRangeCount;
}  // namespace metrics

// Advance of one character, in capital heights.
double AdvanceOf(char32_t c);

// Advance of a UTF-8 text, in capital heights (bytes that are no UTF-8 as the replacement
// character).
double AdvanceOf(std::string_view text);

// Width of the ink of a UTF-8 text, from its start to where the ink of its last glyph ends
// (spaces at its end show none), in capital heights: what CAD programs justify and wrap by.
double InkWidthOf(std::string_view text);

// The height of lower-case letters and the depth of descenders below the baseline, in
// capital heights.
double XHeightPerCap();
double DescenderPerCap();

// The next character of a UTF-8 text at `at` (moved past it); U+FFFD for a byte that starts no
// valid sequence.
char32_t NextCharacter(std::string_view text, std::size_t& at);

}  // namespace vx::drawing

#include "drawing/render/tolerance_frames.h"

#include <algorithm>
#include <array>
#include <utility>

#include "drawing/render/text_metrics.h"
#include "drawing/render/text_runs.h"

namespace vx::drawing {

namespace {

// Rows break at "^J", which DXF files give as a line feed.
constexpr std::string_view kRowBreak = "^J";
constexpr char kLineFeed = '\n';
constexpr std::string_view kFieldBreak = "%%v";
constexpr std::string_view kGdtFont = "\\Fgdt;";
// A frame is twice the text height high; its text stands half a height from its left side.
constexpr double kFrameHeightPerText = 2;
constexpr double kPaddingPerText = 0.5;

// The characters of the GDT font's letters.
constexpr std::array<std::pair<char, std::string_view>, 19> kGdtSymbols{{
    {'a', "\u2220"},  // angularity
    {'b', "\u22A5"},  // perpendicularity
    {'c', "\u23E5"},  // flatness
    {'d', "\u2313"},  // profile of a surface
    {'e', "\u25CB"},  // circularity
    {'f', "\u2225"},  // parallelism
    {'g', "\u232D"},  // cylindricity
    {'h', "\u2197"},  // circular runout
    {'i', "\u232F"},  // symmetry
    {'j', "\u2316"},  // position
    {'k', "\u2312"},  // profile of a line
    {'l', "\u24C1"},  // least material condition
    {'m', "\u24C2"},  // maximum material condition
    {'n', "\u2300"},  // diameter
    {'p', "\u24C5"},  // projected tolerance zone
    {'r', "\u25CE"},  // concentricity
    {'s', "\u24C8"},  // regardless of feature size
    {'t', "\u2330"},  // total runout
    {'u', "\u23E4"},  // straightness
}};

std::string_view GdtSymbol(char c) {
  for (const auto& [letter, symbol] : kGdtSymbols)
    if (letter == c) return symbol;
  return {};
}

}  // namespace

std::string ToleranceFieldText(std::string_view field) {
  std::string plain;
  bool gdt = false;  // inside a group of the GDT font
  for (std::size_t i = 0; i < field.size();) {
    if (field.compare(i, kGdtFont.size(), kGdtFont) == 0) {
      gdt = true;
      i += kGdtFont.size();
    } else if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == 'F') {
      // Another font: its code up to the semicolon shows nothing.
      std::size_t end = field.find(';', i);
      i = end == std::string_view::npos ? field.size() : end + 1;
      gdt = false;
    } else if (field[i] == '{' || field[i] == '}') {
      if (field[i] == '}') gdt = false;
      ++i;
    } else if (gdt && !GdtSymbol(field[i]).empty()) {
      plain += GdtSymbol(field[i]);
      ++i;
    } else {
      plain += field[i++];
    }
  }
  return PlainText(plain);
}

std::vector<ToleranceField> LayOutToleranceFrames(std::string_view codes, double height) {
  std::vector<ToleranceField> out;
  const double frame = kFrameHeightPerText * height, pad = kPaddingPerText * height;
  double top = frame / 2;
  for (std::size_t row_start = 0; row_start <= codes.size();) {
    const std::size_t caret = codes.find(kRowBreak, row_start), feed = codes.find(kLineFeed, row_start);
    const std::size_t row_end = std::min({caret, feed, codes.size()});
    const std::size_t break_length = row_end == caret ? kRowBreak.size() : 1;
    const std::string_view row = codes.substr(row_start, row_end - row_start);
    double x = 0;
    for (std::size_t field_start = 0; field_start <= row.size();) {
      std::size_t field_end = row.find(kFieldBreak, field_start);
      if (field_end == std::string_view::npos) field_end = row.size();
      std::string text = ToleranceFieldText(row.substr(field_start, field_end - field_start));
      if (!text.empty()) {
        const double width = AdvanceOf(text) * height + 2 * pad;
        out.push_back(ToleranceField{x, top - frame, x + width, top, x + pad, top - frame / 2 - height / 2, std::move(text)});
        x += width;
      }
      field_start = field_end + kFieldBreak.size();
    }
    top -= frame;
    row_start = row_end + break_length;
  }
  return out;
}

}  // namespace vx::drawing

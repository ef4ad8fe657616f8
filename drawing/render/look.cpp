#include "drawing/render/look.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "drawing/model/line_styles.h"

namespace vx::drawing {

namespace {
// Luminance (0..255 scale) above which a background counts as light.
constexpr int kLightBackground = 128;
}  // namespace

std::int32_t ContrastColor(std::int32_t background) {
  int r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
  // Integer luma with the weights 299, 587, 114 per thousand.
  int luma = (r * 299 + g * 587 + b * 114) / 1000;
  return luma >= kLightBackground ? kRgbBlack : kRgbWhite;
}

std::int32_t VisibleColor(std::int32_t rgb, std::int32_t background) {
  return (rgb & 0xFFFFFF) == (background & 0xFFFFFF) ? ContrastColor(background) : rgb;
}

std::int32_t ResolveColor(const Document& doc, const ColorRef& color, const Layer& layer, std::int32_t by_block,
                          std::int32_t fallback) {
  auto entry = [&](const Palette& table, std::int32_t index) {
    return index > 0 && index < static_cast<std::int32_t>(table.size()) ? table[static_cast<std::size_t>(index)] & 0xFFFFFF
                                                                        : fallback;
  };
  if (color.true_color >= 0) return color.true_color & 0xFFFFFF;
  if (color.index == kColorByBlock) return by_block;
  if (color.index == kColorByLayer) {
    if (layer.true_color >= 0) return layer.true_color & 0xFFFFFF;
    // A negative layer colour is a layer that is off, in its colour's magnitude.
    return entry(StoredPalette(), layer.color < 0 ? -layer.color : layer.color);
  }
  return entry(color.standard ? StoredPalette() : doc.palette, color.index);
}

double LinetypeScale(const Document& doc) {
  const std::string& text = doc.settings.linetype_scale;
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && *first == ' ') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || !std::isfinite(value) || !(value > 0)) return 1;
  (void)end;
  return value;
}

ViewDash DashFromLinetype(std::span<const double> lengths, double scale) {
  // Cyclic runs of dashes (>= 0) and gaps (< 0), adjacent ones of a kind merged. Each run
  // remembers where in the pattern it starts.
  struct Run {
    bool dash;
    double length, start;
  };
  std::vector<Run> runs;
  double position = 0;
  for (double raw : lengths) {
    if (!std::isfinite(raw)) return ViewDash{};
    bool dash = raw >= 0;
    double len = std::fabs(raw) * scale;
    if (!runs.empty() && runs.back().dash == dash)
      runs.back().length += len;
    else
      runs.push_back(Run{dash, len, position});
    position += len;
  }
  double period = position;
  if (runs.size() < 2 || !(period > 0)) return ViewDash{};  // no gaps or no dashes: solid
  if (runs.front().dash == runs.back().dash) {
    // The last run continues into the first: merge it in front.
    Run last = runs.back();
    runs.pop_back();
    runs.front().length += last.length;
    runs.front().start = last.start;
  }
  // Start with a dash; the offset is how far into that rotation the pattern's own start is.
  std::size_t first = runs.front().dash ? 0 : 1;
  ViewDash out;
  for (std::size_t i = 0; i < runs.size(); ++i) out.lengths.push_back(runs[(first + i) % runs.size()].length);
  double offset = period - runs[first].start;
  out.offset = std::fmod(offset, period);
  if (out.offset < 0) out.offset += period;
  return out;
}

ViewDash DashOf(const Document& doc, std::int32_t code, double shortest_period, double entity_scale,
                double shortest_dash) {
  ViewDash dash;
  const double scale = LinetypeScale(doc) * entity_scale;
  if (code >= kFirstFileLineStyle) {
    std::size_t i = static_cast<std::size_t>(code - kFirstFileLineStyle);
    if (i < doc.linetypes.size()) dash = DashFromLinetype(doc.linetypes[i].dashes, scale);
  } else {
    const LineStyleDef& def = LineStyleOf(code);
    dash = DashFromLinetype(std::span<const double>(def.dashes.data(), static_cast<std::size_t>(def.dash_count)), scale);
  }
  double period = 0;
  for (double len : dash.lengths) period += len;
  if (!dash.lengths.empty() && !(period >= shortest_period)) return ViewDash{};
  // Dashes at even places, gaps at odd ones (DashFromLinetype starts with a dash).
  for (std::size_t i = 0; i + 1 < dash.lengths.size(); i += 2) {
    if (dash.lengths[i] > 0 && dash.lengths[i] < shortest_dash) {
      dash.lengths[i + 1] += dash.lengths[i];
      dash.lengths[i] = 0;
    }
  }
  return dash;
}

}  // namespace vx::drawing

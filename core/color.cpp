#include "core/color.h"

#include <cmath>

#include "core/numbers.h"

namespace vx {

void SplitRgb(std::int32_t color, std::int16_t& red, std::int16_t& green, std::int16_t& blue) {
  // The divisions are exact for every input, so the rounding only documents the rule.
  std::int64_t c = color;
  std::int64_t r = c % 256;
  std::int64_t g = static_cast<std::int64_t>(RoundToInt32(static_cast<double>(c - r) / 256.0)) % 256;
  std::int64_t b =
      static_cast<std::int64_t>(RoundToInt32(static_cast<double>(c - 256 * g - r) / 65536.0)) % 256;
  red = static_cast<std::int16_t>(r);
  green = static_cast<std::int16_t>(g);
  blue = static_cast<std::int16_t>(b);
}

Rgb16 SplitRgb(std::int32_t color) {
  Rgb16 rgb;
  SplitRgb(color, rgb.red, rgb.green, rgb.blue);
  return rgb;
}

}  // namespace vx

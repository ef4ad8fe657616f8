#pragma once
// Colours: a 32-bit RGB value with red in the low byte (red + 256 * green + 65536 * blue).
#include <cstdint>

namespace vx {

struct Rgb16 {
  std::int16_t red = 0, green = 0, blue = 0;
};

// Splits a colour into red, green and blue. a mod b takes the sign of a, so a negative
// colour gives components between -255 and 0; a top byte is dropped.
void SplitRgb(std::int32_t color, std::int16_t& red, std::int16_t& green, std::int16_t& blue);
Rgb16 SplitRgb(std::int32_t color);

constexpr std::int32_t MakeRgb(int red, int green, int blue) {
  return static_cast<std::int32_t>(red + 256 * green + 65536 * blue);
}

// A true colour as CAD files store it (0xRRGGBB, red in the high byte; a top byte is dropped)
// in this system's form.
constexpr std::int32_t RgbOfFileColor(std::uint32_t rrggbb) {
  return MakeRgb(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                 static_cast<int>(rrggbb & 0xFF));
}

inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kBlack = 0;

}  // namespace vx

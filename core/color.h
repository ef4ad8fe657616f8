#pragma once
// Colours: a 32-bit RGB value with red in the low byte (red + 256 * green + 65536 * blue).
#include <cstdint>

namespace vx {

struct Rgb16 {
  std::int16_t red = 0, green = 0, blue = 0;
};

// Splits a colour into red, green and blue: red = C mod 256, green = ((C - red) / 256) mod
// 256, blue = ((C - 256 green - red) / 65536) mod 256, where a mod b takes the sign of a, so
// a negative colour gives components between -255 and 0; a top byte is dropped. Each
// division is exact (the rule rounds its quotient, which changes nothing), so integer
// division gives the rule's values; the search for the nearest palette colour splits
// seventeen colours for every colour it is asked for, so this is inline.
constexpr Rgb16 SplitRgb(std::int32_t color) {
  if (color >= 0) {  // the bytes
    return {static_cast<std::int16_t>(color & 0xFF), static_cast<std::int16_t>((color >> 8) & 0xFF),
            static_cast<std::int16_t>((color >> 16) & 0xFF)};
  }
  const std::int64_t c = color;
  const std::int64_t r = c % 256;
  const std::int64_t g = ((c - r) / 256) % 256;
  const std::int64_t b = ((c - 256 * g - r) / 65536) % 256;
  return {static_cast<std::int16_t>(r), static_cast<std::int16_t>(g), static_cast<std::int16_t>(b)};
}

constexpr void SplitRgb(std::int32_t color, std::int16_t& red, std::int16_t& green, std::int16_t& blue) {
  const Rgb16 rgb = SplitRgb(color);
  red = rgb.red, green = rgb.green, blue = rgb.blue;
}

constexpr std::int32_t MakeRgb(int red, int green, int blue) {
  return static_cast<std::int32_t>(red + 256 * green + 65536 * blue);
}

// A true colour as CAD files store it (0xRRGGBB, red in the high byte; a top byte is dropped)
// in this system's form.
constexpr std::int32_t RgbOfFileColor(std::uint32_t rrggbb) {
  return MakeRgb(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                 static_cast<int>(rrggbb & 0xFF));
}

// The inverse: this system's colour as CAD files store it (0xRRGGBB).
constexpr std::uint32_t FileRgbOf(std::int32_t rgb) {
  const auto c = static_cast<std::uint32_t>(rgb);
  return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kBlack = 0;

}  // namespace vx

#pragma once
// Fill pattern codes of the drawing engine. Code 1 is a solid fill in the fill colour; the
// others are hatch patterns (the named patterns of DWG/DXF files, with the angle and spacing
// below in drawing units).
#include <array>
#include <cstdint>
#include <string_view>

namespace vx::drawing {

struct FillPatternDef {
  std::int32_t code;
  std::string_view name;   // hatch pattern name in files
  std::string_view lines;  // what it looks like
  double angle_degrees;    // hatch angle of the pattern
  double spacing;          // line spacing
};

inline constexpr std::int32_t kFillSolid = 1;

inline constexpr std::array<FillPatternDef, 7> kFillPatterns{{
    {1, "SOLID", "solid fill", 0.0, 0.0},
    {2, "LINE", "vertical lines", 90.0, 3.0},
    {3, "ANSI31", "diagonal lines rising to the right", 0.0, 3.0},
    {4, "ANSI31", "diagonal lines falling to the right", 90.0, 3.0},
    {5, "LINE", "horizontal lines", 0.0, 3.0},
    {6, "NET", "horizontal and vertical cross", 0.0, 3.0},
    {7, "ANSI37", "diagonal cross", 0.0, 3.0},
}};

// The definition of a code; unknown codes (other than 0, not filled) fill solid.
const FillPatternDef& FillPatternOf(std::int32_t code);

}  // namespace vx::drawing

#pragma once
// Line style codes of the drawing engine: the device pen styles that hosts pass.
// Each becomes a linetype of the DWG and DXF files (the name and dash pattern below, in
// drawing units at a linetype scale of 1; negative lengths are gaps, 0 a dot).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::drawing {

struct LineStyleDef {
  std::int32_t code;
  std::string_view linetype;     // linetype name in files
  std::string_view description;  // shown by CAD programs
  std::array<double, 6> dashes;  // dash lengths; unused entries are 0 after dash_count
  int dash_count;
};

inline constexpr std::int32_t kLineStyleSolid = 0;
inline constexpr std::int32_t kLineStyleInvisible = 5;
// Reserved for entities read from files whose linetype is "ByLayer" / "ByBlock".
inline constexpr std::int32_t kLineStyleByLayer = -1;
inline constexpr std::int32_t kLineStyleByBlock = -2;

inline constexpr std::array<LineStyleDef, 6> kLineStyles{{
    {0, "Continuous", "Solid line", {}, 0},
    {1, "VX_DASH", "Dashed __ __ __", {5.0, -2.5}, 2},
    {2, "VX_DOT", "Dotted . . . .", {0.0, -1.25}, 2},
    {3, "VX_DASHDOT", "Dash dot __ . __ .", {5.0, -1.25, 0.0, -1.25}, 4},
    {4, "VX_DASHDOTDOT", "Dash dot dot __ . . __", {5.0, -1.25, 0.0, -1.25, 0.0, -1.25}, 6},
    {5, "VX_INVISIBLE", "Invisible (pen style null)", {0.0, -1.0}, 2},
}};

// The definition of a code; codes outside 0..5 draw solid.
const LineStyleDef& LineStyleOf(std::int32_t code);

}  // namespace vx::drawing

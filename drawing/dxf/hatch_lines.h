#pragma once
// The line families of the named hatch patterns our fill codes use, as in the standard
// pattern file: each family is a set of parallel lines at an angle, one base spacing apart.
// A fill of spacing s writes the pattern at scale s / kPatternBaseSpacing.
#include <span>
#include <string_view>

namespace vx::drawing::dxf {

inline constexpr double kPatternBaseSpacing = 0.125;

// Angles in degrees of the line families of a pattern; empty for SOLID and for names we do
// not know.
std::span<const double> PatternLineAngles(std::string_view pattern_name);

}  // namespace vx::drawing::dxf

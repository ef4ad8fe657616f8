#pragma once
// The hatch patterns our fills use, as the definition lines a HATCH carries. Each named
// pattern is defined at scale 1 with a line spacing of kPatternUnit (as in the standard
// pattern files); a fill code's spacing sets the scale, its angle turns the whole pattern.
#include <string_view>

#include "drawing/dwg/objects/hatch.h"
#include "drawing/model/fill_patterns.h"

namespace vx::drawing::dwg {

inline constexpr double kPatternUnit = 0.125;

// Sets name, solid flag, pattern type, angle, scale and definition lines of h.
void ApplyPattern(HatchObject& h, const FillPatternDef& fill);

// A pattern named by a file: our definition when we know the name (at scale 1), else the
// name alone (CAD programs fill it from their pattern file).
void ApplyNamedPattern(HatchObject& h, std::string_view name);

}  // namespace vx::drawing::dwg

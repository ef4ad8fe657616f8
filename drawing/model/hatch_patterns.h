#pragma once
// The hatch patterns our fill codes use, as the definition lines a hatch carries: each named
// pattern is defined as in the standard pattern files, families of continuous lines through
// the origin kPatternUnit apart at scale 1. A fill code's spacing sets the scale, its angle
// turns the whole pattern.
#include <string_view>
#include <vector>

#include "drawing/model/fill_patterns.h"
#include "drawing/model/hatch.h"

namespace vx::drawing {

inline constexpr double kPatternUnit = 0.125;

// The pattern of a fill code: SOLID, or its named pattern at the fill's angle and at the
// scale that puts its lines the fill's spacing apart.
HatchPattern PatternOfFill(const FillPatternDef& fill);

// The definition lines of one of those named patterns (any case) at an angle (radians) and a
// scale; false, and no lines, for any other name.
bool StandardPatternLines(std::string_view name, double angle, double scale, std::vector<HatchPatternLine>& lines);

// The pattern as a file is written with it: a pattern without lines that is one of ours gets
// its lines (at its angle and scale); any other is left as it is.
HatchPattern WrittenPattern(const HatchPattern& p);

}  // namespace vx::drawing

/*
 * Builds the definition lines of hatch patterns from a small table of line families. A fill code,
 * or a pattern that has no lines yet, is looked up by name, and each family of the shape found
 * yields one line record, turned by the pattern's angle and spaced by its scale. The table holds
 * degrees, while the angles put into a pattern are radians.
 */
#include "drawing/model/hatch_patterns.h"

#include <array>
#include <cmath>
#include <string>

#include "drawing/model/geometry.h"

namespace vx::drawing {

namespace {

constexpr double kRadiansPerDegree = kPi / 180;

// The line families of a pattern at scale 1: the angle of each family's lines in degrees.
struct PatternShape {
  std::string_view name;
  std::array<double, 2> line_angles;
  int families;
};

constexpr std::array<PatternShape, 4> kShapes{{
    {"LINE", {0, 0}, 1},
    {"ANSI31", {45, 0}, 1},
    {"NET", {0, 90}, 2},
    {"ANSI37", {45, 135}, 2},
}};

// Only the letters of the argument are folded to upper case, so a name in kShapes must itself be
// upper case to be found.
const PatternShape* ShapeNamed(std::string_view name) {
  for (const PatternShape& s : kShapes) {
    if (s.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      const char c = name[i];
      same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == s.name[i];
    }
    if (same) return &s;
  }
  return nullptr;
}

}  // namespace

bool StandardPatternLines(std::string_view name, double angle, double scale, std::vector<HatchPatternLine>& lines) {
  lines.clear();
  const PatternShape* shape = ShapeNamed(name);
  if (shape == nullptr) return false;
  for (int f = 0; f < shape->families; ++f) {
    HatchPatternLine line;
    line.angle = angle + shape->line_angles[static_cast<std::size_t>(f)] * kRadiansPerDegree;
    // The step from one line to the next, across the lines.
    const double d = kPatternUnit * scale;
    // The offset is perpendicular to the line's direction: ANSI31 at angle 0 and scale 1 has d =
    // 0.125 and gives about (-0.088, 0.088).
    line.offset = {-d * std::sin(line.angle), d * std::cos(line.angle)};
    lines.push_back(line);
  }
  return true;
}

HatchPattern PatternOfFill(const FillPatternDef& fill) {
  HatchPattern p;
  if (fill.code == kFillSolid || !StandardPatternLines(fill.name, fill.angle_degrees * kRadiansPerDegree,
                                                       fill.spacing / kPatternUnit, p.lines)) {
    return p;  // SOLID
  }
  p.name = std::string(fill.name);
  p.solid = false;
  p.angle = fill.angle_degrees * kRadiansPerDegree;
  p.scale = fill.spacing / kPatternUnit;
  return p;
}

HatchPattern WrittenPattern(const HatchPattern& p) {
  HatchPattern out = p;
  if (!p.solid && p.lines.empty()) StandardPatternLines(p.name, p.angle, p.scale, out.lines);
  return out;
}

}  // namespace vx::drawing

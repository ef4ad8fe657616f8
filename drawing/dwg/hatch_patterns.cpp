#include "drawing/dwg/hatch_patterns.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "drawing/model/geometry.h"

namespace vx::drawing::dwg {
namespace {

constexpr double kDegree = kPi / 180;

// Line families of a pattern at scale 1: the angle of the lines in degrees; each family has
// its lines kPatternUnit apart, through the origin, without dashes.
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

const PatternShape* ShapeNamed(std::string_view name) {
  for (const PatternShape& s : kShapes) {
    if (s.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == s.name[i];
    if (same) return &s;
  }
  return nullptr;
}

void SetLines(HatchObject& h, const PatternShape& shape, double angle, double scale) {
  h.lines.clear();
  for (int f = 0; f < shape.families; ++f) {
    HatchDefLine line;
    line.angle = angle + shape.line_angles[static_cast<std::size_t>(f)] * kDegree;
    // The offset from one line to the next, across the lines.
    const double d = kPatternUnit * scale;
    line.offset = {-d * std::sin(line.angle), d * std::cos(line.angle)};
    h.lines.push_back(line);
  }
}

}  // namespace

void ApplyPattern(HatchObject& h, const FillPatternDef& fill) {
  h.name = std::string(fill.name);
  h.pattern_type = 1;  // predefined
  const PatternShape* shape = fill.code == kFillSolid ? nullptr : ShapeNamed(fill.name);
  if (shape == nullptr) {
    h.name = "SOLID";
    h.solid = true;
    h.angle = 0;
    h.scale = 1;
    h.lines.clear();
    return;
  }
  h.solid = false;
  h.angle = fill.angle_degrees * kDegree;
  h.scale = fill.spacing / kPatternUnit;
  SetLines(h, *shape, h.angle, h.scale);
}

void ApplyNamedPattern(HatchObject& h, std::string_view name) {
  h.name = std::string(name);
  h.solid = false;
  h.pattern_type = 1;
  h.angle = 0;
  h.scale = 1;
  h.lines.clear();
  if (const PatternShape* shape = ShapeNamed(name)) SetLines(h, *shape, 0, 1);
}

}  // namespace vx::drawing::dwg

/*
 * Looks up a hatch pattern by name in a fixed table, ignoring the case of ASCII letters, and
 * returns a view of its line angles.
 */
#include "drawing/dxf/hatch_lines.h"

#include <array>

namespace vx::drawing::dxf {

namespace {

struct PatternLines {
  std::string_view name;
  std::array<double, 2> angles;
  std::size_t count;
};

constexpr std::array<PatternLines, 4> kPatterns{{
    {"LINE", {0.0, 0.0}, 1},
    {"ANSI31", {45.0, 0.0}, 1},
    {"NET", {0.0, 90.0}, 2},
    {"ANSI37", {45.0, 135.0}, 2},
}};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only a is folded, so b must be in capitals, as the table names are.
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const double> PatternLineAngles(std::string_view pattern_name) {
  for (const PatternLines& p : kPatterns) {
    // The view points into kPatterns itself, so it stays valid.
    if (SameName(pattern_name, p.name)) return std::span<const double>(p.angles.data(), p.count);
  }
  return {};
}

}  // namespace vx::drawing::dxf

#pragma once
// A multiline read from a file: its vertices with their directions and miters, and for every
// line of its style the parameters of its segments and area fill, as the file holds them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

struct MlineVertex {
  Point point, direction, miter;
  std::vector<std::vector<double>> segment_params;    // one list per line of the style
  std::vector<std::vector<double>> area_fill_params;  // one list per line of the style
};

struct MlineGeom {
  std::string style;       // the name of its multiline style
  std::uint8_t lines = 2;  // lines of its style
  double scale = 1;
  std::uint8_t justification = 0;  // 0 top, 1 zero, 2 bottom
  std::uint16_t flags = 0;         // DXF 71: 1 has vertices, 2 closed, 4 and 8 no start and end caps
  Point base;
  Point extrusion{0, 0, 1};
  std::vector<MlineVertex> vertices;
};

// The files we write hold the standard multiline style (two lines half a unit either side):
// a multiline of it is written, one of another style is left out (and named by the save).
inline bool OfStandardStyle(const MlineGeom& g) {
  constexpr std::string_view kStandard = "STANDARD";
  if (g.lines != 2 || g.style.size() != kStandard.size()) return false;
  for (std::size_t i = 0; i < kStandard.size(); ++i) {
    char c = g.style[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kStandard[i]) return false;
  }
  return true;
}

}  // namespace vx::drawing

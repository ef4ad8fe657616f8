#pragma once
// The drawing of many lines the benchmarks encode: line i starts at (i % 1000, i / 1000) and is
// 0.5 by 0.25 long (the lines of bench/lines_file.h's files too).
#include "drawing/model/document.h"

namespace vx::bench {

inline drawing::Document LineGrid(int lines) {
  drawing::Document d;
  d.entities.reserve(lines);
  for (int i = 0; i < lines; ++i) {
    const double x = i % 1000, y = i / 1000;
    d.entities.push_back(drawing::Entity{drawing::LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}});
  }
  return d;
}

}  // namespace vx::bench

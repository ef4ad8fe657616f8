/*
 * Finds a line style or fill pattern by scanning a fixed table for its code; an unknown code gives
 * the table's first entry.
 */
#include "drawing/model/fill_patterns.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing {

const LineStyleDef& LineStyleOf(std::int32_t code) {
  for (const auto& def : kLineStyles) {
    if (def.code == code) return def;
  }
  return kLineStyles[0];
}

const FillPatternDef& FillPatternOf(std::int32_t code) {
  for (const auto& def : kFillPatterns) {
    if (def.code == code) return def;
  }
  return kFillPatterns[0];
}

}  // namespace vx::drawing

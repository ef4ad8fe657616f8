/*
 * Turns DWG lineweight indices into lineweights, and lineweights into pen widths.
 */
#include "drawing/model/lineweights.h"

namespace vx::drawing {

std::int16_t LineweightOfDwgIndex(std::uint8_t index) {
  if (index < kStandardLineweights.size()) return kStandardLineweights[index];
  switch (index) {
    case kDwgLineweightByLayer: return kLineweightByLayer;
    case kDwgLineweightByBlock: return kLineweightByBlock;
    default: return kLineweightDefault;
  }
}

// The round trip is not exact: a pen width of 2 is stored as 50 and comes back as 50 / 25.4, about
// 1.97.
double PenWidthOfLineweight(std::int16_t lineweight) {
  if (lineweight <= 0) return 0;
  return lineweight / kPenWidthHundredthsMm;
}

}  // namespace vx::drawing

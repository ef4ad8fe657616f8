#include "drawing/model/lineweights.h"

#include <cmath>

namespace vx::drawing {
namespace {

std::int16_t NearestStandard(double hundredths) {
  std::int16_t best = kStandardLineweights[0];
  for (std::int16_t w : kStandardLineweights) {
    if (std::abs(w - hundredths) < std::abs(best - hundredths)) best = w;
  }
  return best;
}

}  // namespace

std::int16_t LineweightOfPenWidth(double pen_width) {
  if (!(pen_width > 0)) return kLineweightByLayer;
  return NearestStandard(pen_width * kPenWidthHundredthsMm);
}

std::int16_t LineweightOfLayerPenWidth(double pen_width) {
  if (!(pen_width >= 0)) return kLineweightDefault;
  return NearestStandard(pen_width * kPenWidthHundredthsMm);
}

std::uint8_t DwgLineweightIndex(std::int16_t lineweight) {
  switch (lineweight) {
    case kLineweightByLayer: return kDwgLineweightByLayer;
    case kLineweightByBlock: return kDwgLineweightByBlock;
    case kLineweightDefault: return kDwgLineweightDefault;
    default: break;
  }
  if (lineweight < 0) return kDwgLineweightDefault;
  const std::int16_t w = NearestStandard(lineweight);
  for (std::size_t i = 0; i < kStandardLineweights.size(); ++i)
    if (kStandardLineweights[i] == w) return static_cast<std::uint8_t>(i);
  return kDwgLineweightDefault;
}

std::int16_t LineweightOfDwgIndex(std::uint8_t index) {
  if (index < kStandardLineweights.size()) return kStandardLineweights[index];
  switch (index) {
    case kDwgLineweightByLayer: return kLineweightByLayer;
    case kDwgLineweightByBlock: return kLineweightByBlock;
    default: return kLineweightDefault;
  }
}

double PenWidthOfLineweight(std::int16_t lineweight) {
  if (lineweight <= 0) return 0;
  return lineweight / kPenWidthHundredthsMm;
}

}  // namespace vx::drawing

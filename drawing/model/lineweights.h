#pragma once
// Lineweights of DWG and DXF files, and how the engine's pen widths map onto them.
//
// A pen width is a device pen width as hosts pass it: 0 means "the thin default pen", n > 0 a
// pen n device pixels wide. One pixel is taken as 1/100 inch (0.254 mm), and the entity gets the
// standard lineweight nearest to that width (a tie goes to the thinner one); a width of 0 or
// less gives "by layer". A layer's pen width of -1 (or any negative value) gives "default".
// Files store a lineweight as an index into the table of standard widths (DWG) or as the width
// in hundredths of a millimetre (DXF, group 370).
#include <array>
#include <cstdint>

namespace vx::drawing {

// The standard lineweights in hundredths of a millimetre; a DWG file stores the position.
inline constexpr std::array<std::int16_t, 24> kStandardLineweights{
    0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// DXF values of the special lineweights, and the DWG indices that stand for them.
inline constexpr std::int16_t kLineweightByLayer = -1;
inline constexpr std::int16_t kLineweightByBlock = -2;
inline constexpr std::int16_t kLineweightDefault = -3;
inline constexpr std::uint8_t kDwgLineweightByLayer = 29;
inline constexpr std::uint8_t kDwgLineweightByBlock = 30;
inline constexpr std::uint8_t kDwgLineweightDefault = 31;

// Hundredths of a millimetre per unit of pen width.
inline constexpr double kPenWidthHundredthsMm = 25.4;

// The standard lineweight nearest to a width in hundredths of a millimetre; a tie goes to
// the thinner one (the first of the table).
constexpr std::int16_t NearestStandardLineweight(double hundredths) {
  const auto distance = [hundredths](std::int16_t w) { return w > hundredths ? w - hundredths : hundredths - w; };
  std::int16_t best = kStandardLineweights[0];
  for (std::int16_t w : kStandardLineweights)
    if (distance(w) < distance(best)) best = w;
  return best;
}

// DXF lineweight (hundredths of a millimetre, or a special value) of an entity's pen width.
constexpr std::int16_t LineweightOfPenWidthBySearch(double pen_width) {
  if (!(pen_width > 0)) return kLineweightByLayer;
  return NearestStandardLineweight(pen_width * kPenWidthHundredthsMm);
}
// The same for a layer: a negative pen width is the default lineweight.
constexpr std::int16_t LineweightOfLayerPenWidth(double pen_width) {
  if (!(pen_width >= 0)) return kLineweightDefault;
  return NearestStandardLineweight(pen_width * kPenWidthHundredthsMm);
}

// A DXF lineweight as the DWG index, and back; unknown widths take the nearest standard one.
constexpr std::uint8_t DwgLineweightIndex(std::int16_t lineweight) {
  switch (lineweight) {
    case kLineweightByLayer: return kDwgLineweightByLayer;
    case kLineweightByBlock: return kDwgLineweightByBlock;
    case kLineweightDefault: return kDwgLineweightDefault;
    default: break;
  }
  if (lineweight < 0) return kDwgLineweightDefault;
  const std::int16_t w = NearestStandardLineweight(lineweight);
  for (std::size_t i = 0; i < kStandardLineweights.size(); ++i)
    if (kStandardLineweights[i] == w) return static_cast<std::uint8_t>(i);
  return kDwgLineweightDefault;
}
std::int16_t LineweightOfDwgIndex(std::uint8_t index);

// Every entity of a file gets its pen width mapped, and the widths hosts pass are whole
// numbers of pixels: those below kTabledPenWidths come from tables made with the functions
// above, any other width is searched.
inline constexpr int kTabledPenWidths = 64;
template <class T, class F>
constexpr std::array<T, kTabledPenWidths> TableOfWholePenWidths(F map) {
  std::array<T, kTabledPenWidths> table{};
  for (int w = 0; w < kTabledPenWidths; ++w) table[static_cast<std::size_t>(w)] = map(static_cast<double>(w));
  return table;
}
inline constexpr std::array<std::int16_t, kTabledPenWidths> kLineweightOfWholePenWidth =
    TableOfWholePenWidths<std::int16_t>(LineweightOfPenWidthBySearch);
inline constexpr std::array<std::uint8_t, kTabledPenWidths> kDwgLineweightOfWholePenWidth =
    TableOfWholePenWidths<std::uint8_t>([](double w) { return DwgLineweightIndex(LineweightOfPenWidthBySearch(w)); });

constexpr bool IsTabledPenWidth(double pen_width) {
  return pen_width >= 0 && pen_width < kTabledPenWidths && pen_width == static_cast<double>(static_cast<int>(pen_width));
}
constexpr std::int16_t LineweightOfPenWidth(double pen_width) {
  if (IsTabledPenWidth(pen_width)) return kLineweightOfWholePenWidth[static_cast<std::size_t>(pen_width)];
  return LineweightOfPenWidthBySearch(pen_width);
}
// DwgLineweightIndex(LineweightOfPenWidth(pen_width)).
constexpr std::uint8_t DwgLineweightOfPenWidth(double pen_width) {
  if (IsTabledPenWidth(pen_width)) return kDwgLineweightOfWholePenWidth[static_cast<std::size_t>(pen_width)];
  return DwgLineweightIndex(LineweightOfPenWidthBySearch(pen_width));
}

// The pen width a reader gives an entity for a lineweight (inverse of the mapping above;
// by layer, by block and default give 0).
double PenWidthOfLineweight(std::int16_t lineweight);

// A lineweight of a file that no pen width stands for (by block, default, 0.00 mm), or by
// layer for one the pen width keeps.
constexpr std::int16_t LineweightBeyondPen(std::int16_t lineweight) {
  return lineweight == kLineweightByBlock || lineweight == kLineweightDefault || lineweight == 0 ? lineweight
                                                                                                  : kLineweightByLayer;
}

}  // namespace vx::drawing

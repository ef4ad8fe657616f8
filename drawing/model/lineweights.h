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

// DXF lineweight (hundredths of a millimetre, or a special value) of an entity's pen width.
std::int16_t LineweightOfPenWidth(double pen_width);
// The same for a layer: a negative pen width is the default lineweight.
std::int16_t LineweightOfLayerPenWidth(double pen_width);

// A DXF lineweight as the DWG index, and back; unknown widths take the nearest standard one.
std::uint8_t DwgLineweightIndex(std::int16_t lineweight);
std::int16_t LineweightOfDwgIndex(std::uint8_t index);

// The pen width a reader gives an entity for a lineweight (inverse of the mapping above;
// by layer, by block and default give 0).
double PenWidthOfLineweight(std::int16_t lineweight);

}  // namespace vx::drawing

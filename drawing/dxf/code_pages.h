#pragma once
// The single-byte Windows code pages of DXF files before R2007 ($DWGCODEPAGE ANSI_1250 to
// ANSI_1258): the characters of their upper half.
#include <array>

namespace vx::drawing::dxf {

using HighHalf = std::array<char16_t, 128>;  // characters of the bytes 0x80 to 0xFF

// The upper half of code page 1250 to 1258; nullptr for any other number.
const HighHalf* CodePageHighHalf(int code_page);

}  // namespace vx::drawing::dxf

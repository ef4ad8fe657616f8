#pragma once
// The preview section of an R2000 file, as CAD programs write it: two images, the header data
// (80 bytes, all zero) and the drawing's thumbnail as a BMP picture without its file header
// (a 40-byte BITMAPINFOHEADER, 256 palette entries of blue, green, red and a zero, then 8-bit
// pixels, rows from the bottom one up, each padded to a multiple of four bytes).
#include <cstdint>
#include <string>

#include "drawing/render/thumbnail.h"

namespace vx::drawing::dwg {

// The image codes of the preview's entries.
inline constexpr std::uint8_t kPreviewHeaderData = 1, kPreviewBmp = 2;
inline constexpr std::size_t kPreviewHeaderSize = 80;

// The picture as BMP data (no file header).
std::string BmpOf(const Thumbnail& t);

// The whole section (sentinels included) for a file that places it at byte `at`: the entries
// give their images' file offsets.
std::string PreviewSection(const Thumbnail& t, std::uint32_t at);

}  // namespace vx::drawing::dwg

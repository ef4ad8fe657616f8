#pragma once
// The pixels of a picture as a PNG file, written with libpng at the quickest compression: a
// drawing's picture is mostly background, which even the quickest level packs well, and the
// default level takes longer than drawing a million lines.
#include <cstdint>
#include <cstdio>
#include <string>

namespace vx::cli {

// Writes `height` rows of `width` pixels (32 bits each, 0x00RRGGBB, rows `stride` bytes
// apart) to `out` as an 8-bit RGB PNG; an empty text on success, else the reason.
std::string WritePngStream(const std::uint8_t* pixels, int width, int height, int stride, std::FILE* out);

}  // namespace vx::cli

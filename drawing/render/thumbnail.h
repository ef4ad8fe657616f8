#pragma once
// The small picture of a drawing that DWG files carry for file dialogs (the preview): the
// whole drawing in the standard colours on a black background, as CAD programs show it, one
// pixel per line and fills solid (hatches with their lines where those lie a few pixels apart).
// Standard library only, so that the component makes it wherever it saves.
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/render/viewport.h"

namespace vx::drawing {

// The width of the picture; its height follows the drawing's shape, within these bounds.
inline constexpr int kThumbnailWidth = 180;
inline constexpr int kThumbnailLowest = 60, kThumbnailHighest = 180;
// The height of the picture of an empty drawing (the shape of a screen).
inline constexpr int kThumbnailEmptyHeight = 135;

struct Thumbnail {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;       // palette indices, rows from the bottom one up
  std::array<std::int32_t, 256> palette;  // RGB (red in the low byte): 0 the background,
                                          // 1 to 255 the standard colours
};

// The picture of the document's model space within `extents` (in drawing units; empty: a
// blank picture).
Thumbnail DrawThumbnail(const Document& doc, const ViewBox& extents);

}  // namespace vx::drawing

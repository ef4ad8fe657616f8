#pragma once
// Pictures of a document for the command line: SVG always, PNG where the build has Cairo.
// The drawing is zoomed to its whole extents; see drawing/render/view.h.
#include <string>

#include "drawing/model/document.h"

namespace vx::cli {

// Largest picture side in pixels.
inline constexpr int kMaxPictureSide = 16384;

struct PictureOptions {
  int width = 1600, height = 1200;  // pixels (PNG) or view box size (SVG)
  bool black_background = false;
};

// Writes an SVG or PNG picture of the whole drawing, by the file name's extension (.svg, .png).
// Returns an empty text on success, else the reason.
std::string WritePicture(const drawing::Document& doc, const std::string& file,
                         const PictureOptions& options = {});

}  // namespace vx::cli

#pragma once
// Pictures of a document for the command line: SVG always, PNG and PDF where the build has Cairo.
// The drawing is zoomed to its whole extents or to a window of it; see drawing/render/view.h.
#include <string>

#include "cli/formats.h"
#include "drawing/model/document.h"
#include "drawing/render/viewport.h"

namespace vx::cli {

// Largest picture side in pixels.
inline constexpr int kMaxPictureSide = 16384;

struct PictureOptions {
  int width = 1600, height = 1200;  // pixels (PNG) or view box size (SVG)
  bool black_background = false;
  drawing::ViewBox window;  // the part of the drawing shown; empty: the whole drawing
  const drawing::Layout* layout = nullptr;  // a layout of paper space shown in place of model space
};

// Makes the picture and writes it to the file or to standard output ("-") as it is drawn, so
// that it needs little memory beyond the document's; a file is replaced only when the whole
// picture was written. A drawing whose inserts expand beyond the caps of
// drawing/model/expansion.h is drawn with the parts up to them, with a warning (unless -q).
// Returns an empty text on success, else the reason with the name.
std::string WritePicture(const drawing::Document& doc, const std::string& name, OutputFormat format,
                         const PictureOptions& options = {});

}  // namespace vx::cli

#pragma once
// PNG pictures of view primitives, drawn with Cairo.
#include <string>

#include "drawing/render/view.h"

namespace vx::cli {

// Whether this build draws PNG pictures.
bool PngAvailable();

// Draws the view into PNG bytes of the view's size; an empty text on success, else the
// reason.
std::string MakePng(const drawing::ViewPrimitives& view, std::string& png);

}  // namespace vx::cli

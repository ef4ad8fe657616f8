#pragma once
// PNG pictures of a drawing, drawn with Cairo as the view is made.
#include <cstdio>
#include <string>

#include "drawing/render/view.h"

namespace vx::cli {

// Whether this build draws PNG pictures.
bool PngAvailable();

// Draws the view of `doc` for `options` (its size, background) and writes it as PNG to
// `out`; an empty text on success, else the reason. `report` receives what the view left out.
std::string DrawPng(const drawing::Document& doc, const drawing::ViewOptions& options, std::FILE* out,
                    drawing::ViewReport& report);

}  // namespace vx::cli

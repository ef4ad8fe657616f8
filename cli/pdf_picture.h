#pragma once
// PDF pictures of a drawing: one page of vector drawing made with Cairo's PDF surface, as the
// view is made.
#include <cstdio>
#include <string>

#include "drawing/render/view.h"

namespace vx::cli {

// The picture's pixels are this many to the inch on the page: a 1600 x 1200 picture is a page
// of 1200 x 900 points (16.7 x 12.5 inches).
inline constexpr double kPdfPixelsPerInch = 96;

// Whether this build writes PDF pictures.
bool PdfAvailable();

// Draws the view of `doc` for `options` (its size, background, window) on one PDF page the
// size of the picture and writes it to `out`; an empty text on success, else the reason.
// `report` receives what the view left out.
std::string DrawPdf(const drawing::Document& doc, const drawing::ViewOptions& options, std::FILE* out,
                    drawing::ViewReport& report);

}  // namespace vx::cli

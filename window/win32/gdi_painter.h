#pragma once
// Draws the view of a drawing with GDI, zoomed to the whole drawing, as the view is made.
#include <windows.h>

#include "drawing/model/document.h"
#include "drawing/render/view.h"

namespace vx::win32 {

// Paints the drawing into `area` of `dc`, background included. A drawing whose inserts
// expand beyond the caps of drawing/model/expansion.h shows the parts up to them, with a line
// in the corner that says so.
drawing::ViewReport PaintDrawing(HDC dc, const RECT& area, const drawing::Document& doc);

}  // namespace vx::win32

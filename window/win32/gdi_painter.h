#pragma once
// Draws the view primitives of a drawing with GDI, zoomed to the whole drawing.
#include <windows.h>

#include "drawing/render/view.h"

namespace vx::win32 {

// Paints `view` (made for the size of `area`) into `area` of `dc`, background included.
void PaintView(HDC dc, const RECT& area, const drawing::ViewPrimitives& view);

}  // namespace vx::win32

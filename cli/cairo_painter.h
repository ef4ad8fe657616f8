#pragma once
// The view primitives drawn with Cairo, on an image (PNG) or on a vector surface (PDF).
#if VX_HAVE_CAIRO
#include <cairo.h>

#include <memory>

#include "drawing/render/view.h"

namespace vx::cli {

// A back end that draws onto `cr` in pixels of the view's frame (the caller scales the context
// for other units). `image` is the image surface `cr` draws on, whose pixels take thin lines
// directly; null for a vector surface, where every line is a stroke of Cairo.
std::unique_ptr<drawing::ViewSink> MakeCairoPainter(cairo_t* cr, cairo_surface_t* image);

}  // namespace vx::cli

#endif

#pragma once
// Large pictures drawn on several threads: the image is cut into bands of rows, each drawn by
// a painter of its own on a thread of its own, every band taking every primitive in the
// drawing's order (so that what is drawn later covers what is drawn before, as in one
// painter). The view is made in batches on the calling thread while the bands draw the batch
// before.
#if VX_HAVE_CAIRO
#include <cairo.h>

#include "drawing/render/view.h"

namespace vx::cli {

// Whether a picture of `doc` is worth the threads (a drawing of many entities, a machine of
// more than one core).
bool DrawsInBands(const drawing::Document& doc);

// Draws the view of `doc` onto `image` (an RGB24 image surface of the options' size) in bands;
// the status of the first band that failed, else success.
cairo_status_t DrawInBands(const drawing::Document& doc, const drawing::ViewOptions& options, cairo_surface_t* image,
                           drawing::ViewReport& report);

}  // namespace vx::cli
#endif

/*
 * Renders a drawing into an in-memory Cairo image, either in bands or through one painter, and
 * passes the pixels to the PNG writer only once drawing has succeeded, so a failed drawing leaves
 * the output untouched. Without Cairo, stubs with the same signatures take over and callers need
 * no conditional code.
 */
#include "cli/png_picture.h"

#if VX_HAVE_CAIRO
#include <cairo.h>

#include <memory>

#include "cli/cairo_painter.h"
#include "cli/picture_bands.h"
#include "cli/png_file.h"
#endif

namespace vx::cli {

#if VX_HAVE_CAIRO

bool PngAvailable() { return true; }

std::string DrawPng(const drawing::Document& doc, const drawing::ViewOptions& options, std::FILE* out,
                    drawing::ViewReport& report) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, options.width, options.height), &cairo_surface_destroy);
  // Cairo reports a failed creation through the surface's status, not by a null pointer, so a size
  // it refuses is caught here.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return "a picture of " + std::to_string(options.width) + " x " + std::to_string(options.height) +
           " pixels cannot be made";
  cairo_status_t drawn = CAIRO_STATUS_SUCCESS;
  if (DrawsInBands(doc)) {
    drawn = DrawInBands(doc, options, surface.get(), report);
  } else {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    const std::unique_ptr<drawing::ViewSink> painter = MakeCairoPainter(cr.get(), surface.get());
    report = drawing::DrawView(doc, options, *painter);
    // A Cairo context keeps its first error, so one check after the whole view is enough.
    drawn = cairo_status(cr.get());
  }
  if (drawn != CAIRO_STATUS_SUCCESS) return std::string("the picture cannot be made (") + cairo_status_to_string(drawn) + ")";
  // Pending drawing must reach the image memory before its bytes are read directly.
  cairo_surface_flush(surface.get());
  return WritePngStream(cairo_image_surface_get_data(surface.get()), options.width, options.height,
                        cairo_image_surface_get_stride(surface.get()), out);
}

#else

bool PngAvailable() { return false; }

std::string DrawPng(const drawing::Document&, const drawing::ViewOptions&, std::FILE*, drawing::ViewReport&) {
  return "PNG pictures are not available in this build (it was made without Cairo); write SVG";
}

#endif

}  // namespace vx::cli

/*
 * Draws a view as a one-page PDF through Cairo and streams the bytes to an open file. DrawPdf
 * checks for errors when the surface is made, after drawing and after finishing, since Cairo keeps
 * failures as a status on its objects. A build without Cairo gets a DrawPdf that only returns the
 * reason.
 */
#include "cli/pdf_picture.h"

#if VX_HAVE_CAIRO
#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

#include "cli/cairo_painter.h"
#endif

namespace vx::cli {

#if VX_HAVE_CAIRO

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kPointsPerPixel = kPointsPerInch / kPdfPixelsPerInch;

// Cairo's PDF surface hands the file over in pieces as it makes it.
cairo_status_t WritePiece(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::FILE*>(closure);
  // A short write, as on a full disk, becomes a Cairo error that DrawPdf finds in the surface's
  // status after finishing.
  return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool PdfAvailable() { return true; }

std::string DrawPdf(const drawing::Document& doc, const drawing::ViewOptions& options, std::FILE* out,
                    drawing::ViewReport& report) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(&WritePiece, out, options.width * kPointsPerPixel,
                                          options.height * kPointsPerPixel),
      &cairo_surface_destroy);
  // Cairo returns an error surface rather than null, so the status is what tells whether creation
  // worked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return std::string("the PDF cannot be made (") + cairo_status_to_string(cairo_surface_status(surface.get())) + ")";
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Vextrane");
  cairo_status_t drawn = CAIRO_STATUS_SUCCESS;
  {
    // The inner scope ends the painter first and then the context, both before the surface is
    // finished. The drawing status is copied out while the context still exists.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    // The painter draws in the picture's pixels; the page is measured in points.
    cairo_scale(cr.get(), kPointsPerPixel, kPointsPerPixel);
    const std::unique_ptr<drawing::ViewSink> painter = MakeCairoPainter(cr.get(), nullptr);
    report = drawing::DrawView(doc, options, *painter);
    drawn = cairo_status(cr.get());
  }
  if (drawn != CAIRO_STATUS_SUCCESS) return std::string("the PDF cannot be made (") + cairo_status_to_string(drawn) + ")";
  // Finishing sends out what Cairo still holds, so a write error may appear only now; a status
  // read earlier could miss it.
  cairo_surface_finish(surface.get());
  const cairo_status_t written = cairo_surface_status(surface.get());
  if (written != CAIRO_STATUS_SUCCESS) return std::string("the PDF cannot be written (") + cairo_status_to_string(written) + ")";
  return {};
}

#else

bool PdfAvailable() { return false; }

std::string DrawPdf(const drawing::Document&, const drawing::ViewOptions&, std::FILE*, drawing::ViewReport&) {
  return "PDF pictures are not available in this build (it was made without Cairo); write SVG";
}

#endif

}  // namespace vx::cli

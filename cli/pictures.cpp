/*
 * Turns a document into a picture file or stream. MakePicture refuses bad requests before it opens
 * the output, then sends the view to the SVG writer or hands the open stream to the PNG or PDF
 * drawer, and closes through Finish. WritePicture puts the output's name before any reason and
 * notes a view that was cut short.
 */
#include "cli/pictures.h"

#include "cli/pdf_picture.h"
#include "cli/png_picture.h"
#include "cli/report.h"
#include "cli/streams.h"
#include "drawing/model/expansion.h"
#include "drawing/render/svg.h"
#include "drawing/render/view.h"

namespace vx::cli {

namespace {

std::string MakePicture(const drawing::Document& doc, const std::string& name, OutputFormat format,
                        const PictureOptions& options, drawing::ViewReport& report) {
  if (!IsPicture(format)) return "a picture is SVG, PNG or PDF";
  if (options.width < 1 || options.height < 1 || options.width > kMaxPictureSide || options.height > kMaxPictureSide)
    return "the picture size must be from 1 to " + std::to_string(kMaxPictureSide) + " pixels a side";
  // Without Cairo these calls only fetch the reason, which is why empty options and a null stream
  // do. Asking before Open means the output is not touched for a format the build lacks.
  if (format == OutputFormat::kPng && !PngAvailable()) return DrawPng(doc, {}, nullptr, report);
  if (format == OutputFormat::kPdf && !PdfAvailable()) return DrawPdf(doc, {}, nullptr, report);

  drawing::ViewOptions view_options;
  view_options.width = options.width;
  view_options.height = options.height;
  view_options.background = options.black_background ? drawing::kRgbBlack : drawing::kRgbWhite;
  view_options.window = options.window;
  view_options.layout = options.layout;
  OutputFile out;
  std::string why;
  if (!out.Open(name, why)) return why;
  if (format == OutputFormat::kSvg) {
    // The SVG text goes out piece by piece as the view is made.
    drawing::SvgWriter writer([&](std::string_view piece) { out.Write(piece); });
    // Nothing is checked per piece here; the result of this branch comes from Finish below.
    report = drawing::DrawView(doc, view_options, writer);
  } else {
    why = format == OutputFormat::kPng ? DrawPng(doc, view_options, out.Stream(), report)
                                       : DrawPdf(doc, view_options, out.Stream(), report);
    if (!why.empty()) {
      // A failed drawing also goes through Finish, with its reason, and the drawer's text is what
      // the caller gets.
      out.Finish(why, true);
      return why;
    }
  }
  return out.Finish(why) ? std::string() : why;
}

}  // namespace

std::string WritePicture(const drawing::Document& doc, const std::string& name, OutputFormat format,
                         const PictureOptions& options) {
  drawing::ViewReport report;
  const std::string shown = IsStandardStream(name) ? std::string("standard output") : name;
  std::string why = MakePicture(doc, name, format, options, report);
  if (!why.empty()) return shown + ": " + why;
  // Reached only when the picture was written: a cut view is a note, not a failure.
  if (report.cut)
    Note(shown + ": the inserts of the drawing expand beyond " + std::to_string(drawing::kMaxExpandedParts) +
         " parts; the picture shows the parts up to that limit");
  return {};
}

}  // namespace vx::cli

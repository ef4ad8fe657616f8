#include "cli/pictures.h"

#include "cli/png_picture.h"
#include "cli/streams.h"
#include "drawing/render/svg.h"
#include "drawing/render/view.h"

namespace vx::cli {

std::string MakePicture(const drawing::Document& doc, OutputFormat format, const PictureOptions& options,
                        std::string& bytes) {
  if (format != OutputFormat::kSvg && format != OutputFormat::kPng) return "a picture is SVG or PNG";
  if (options.width < 1 || options.height < 1 || options.width > kMaxPictureSide || options.height > kMaxPictureSide)
    return "the picture size must be from 1 to " + std::to_string(kMaxPictureSide) + " pixels a side";
  if (format == OutputFormat::kPng && !PngAvailable()) return MakePng(drawing::ViewPrimitives{}, bytes);

  drawing::ViewOptions view_options;
  view_options.width = options.width;
  view_options.height = options.height;
  view_options.background = options.black_background ? drawing::kRgbBlack : drawing::kRgbWhite;
  drawing::ViewPrimitives view = drawing::MakeView(doc, view_options);
  if (format == OutputFormat::kSvg) {
    bytes = drawing::MakeSvg(view);
    return {};
  }
  return MakePng(view, bytes);
}

std::string WritePicture(const drawing::Document& doc, const std::string& name, OutputFormat format,
                         const PictureOptions& options) {
  std::string bytes;
  std::string why = MakePicture(doc, format, options, bytes);
  if (why.empty() && WriteOutput(name, bytes, why)) return {};
  return (IsStandardStream(name) ? std::string("standard output") : name) + ": " + why;
}

}  // namespace vx::cli

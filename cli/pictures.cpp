/*
 * Writes a document as an SVG or PNG picture, chosen by the file name. WritePicture checks the
 * request, has MakeView turn the document into drawing primitives and gives these to the SVG or
 * PNG writer. Both write to a .part file first, and Publish renames it to the final name only when
 * it is complete.
 */
#include "cli/pictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/png_picture.h"
#include "drawing/render/svg.h"
#include "drawing/render/view.h"

namespace vx::cli {

namespace {

// tail must be in lower case, as only the letters of s are folded: PLAN.SVG ends with .svg.
bool EndsWith(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = s[s.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The picture is made under a name beside the target and renamed over it when complete, so
// a failed write leaves an existing picture as it was.
std::string PartName(const std::string& file) { return file + ".part"; }

std::string Publish(const std::string& part, const std::string& file) {
  std::error_code error;
  std::filesystem::rename(part, file, error);
  if (error) {
    std::filesystem::remove(part, error);
    return file + ": the picture cannot be written";
  }
  return {};
}

std::string WriteSvgFile(const drawing::ViewPrimitives& view, const std::string& file) {
  std::string text = drawing::MakeSvg(view);
  std::string part = PartName(file);
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return file + ": the picture cannot be written";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a full disk may show only here; the check has to
    // come after it.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      return file + ": the picture cannot be written";
    }
  }
  return Publish(part, file);
}

}  // namespace

std::string WritePicture(const drawing::Document& doc, const std::string& file, const PictureOptions& options) {
  bool svg = EndsWith(file, ".svg"), png = EndsWith(file, ".png");
  if (!svg && !png) return file + ": a picture is written as .svg or .png";
  if (options.width < 1 || options.height < 1 || options.width > kMaxPictureSide || options.height > kMaxPictureSide)
    return file + ": the picture size must be from 1 to " + std::to_string(kMaxPictureSide) + " pixels a side";
  // Answered before the view is built: without Cairo, WritePng uses only the file name, for its
  // message.
  if (png && !PngAvailable()) return WritePng(drawing::ViewPrimitives{}, file);

  drawing::ViewOptions view_options;
  view_options.width = options.width;
  view_options.height = options.height;
  view_options.background = options.black_background ? drawing::kRgbBlack : drawing::kRgbWhite;
  drawing::ViewPrimitives view = drawing::MakeView(doc, view_options);
  if (svg) return WriteSvgFile(view, file);

  std::string part = PartName(file);
  std::string error = WritePng(view, part);
  if (!error.empty()) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    // WritePng starts its errors with the name it was given, so that name is cut off and the real
    // one put in its place: "a.png.part: reason" becomes "a.png: reason".
    return file + error.substr(part.size());
  }
  return Publish(part, file);
}

}  // namespace vx::cli

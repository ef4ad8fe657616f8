// vextrane render FILE -o OUT.svg|OUT.png|OUT.pdf [--format svg|png|pdf] [--size WxH] [--background white|black]
//                 [--window XMIN,YMIN,XMAX,YMAX] [--layout NAME]
// A picture of a DWG or DXF file, zoomed to the whole drawing or to a window of it; or of one
// of its layouts of paper space, its viewports showing model space.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "cli/commands.h"
#include "cli/documents.h"
#include "cli/pdf_picture.h"
#include "cli/streams.h"
#include "drawing/render/layout_walk.h"

namespace vx::cli {

namespace {

struct RenderOptions {
  std::string input, output, size, background = "white", window, layout;
  WriteOptions write;
};

// from_chars skips no blanks, takes no plus sign and stops at the first character that does not
// fit. The end check turns down text such as 12px, which would otherwise read as 12.
bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// "WxH" with both sides within the picture limits.
bool ParseSize(const std::string& text, PictureOptions& options) {
  // 1600x1200 splits at index 4 into 1600 and 1200. A second x, as in 10x20x30, leaves 20x30 for
  // the height, which ParseInt refuses.
  std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseInt(std::string_view(text).substr(0, x), w) || !ParseInt(std::string_view(text).substr(x + 1), h))
    return false;
  // ParseInt lets negative numbers through, so they are refused here. The options are set only
  // after both sides pass, so a bad size leaves them as they were.
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  options.width = w;
  options.height = h;
  return true;
}

// XMIN,YMIN,XMAX,YMAX in drawing units: four finite numbers, each maximum above its minimum.
bool ParseWindow(const std::string& text, drawing::ViewBox& window) {
  double v[4] = {};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) return false;
    const char* first = text.data() + at;
    const char* last = text.data() + comma;
    auto [end, error] = std::from_chars(first, last, v[i]);
    if (error != std::errc{} || end != last || !std::isfinite(v[i])) return false;
    at = comma + 1;
  }
  if (!(v[2] > v[0]) || !(v[3] > v[1])) return false;
  window = drawing::ViewBox{v[0], v[1], v[2], v[3], false};
  return true;
}

// A PDF of a layout is a page of the layout's paper (its plot settings' size in millimetres,
// turned by a plot rotation of a quarter or three quarters): the picture's pixels at the PDF's
// resolution. False for a layout without a paper size, or one beyond the picture limits.
bool PaperSize(const drawing::Layout& layout, PictureOptions& picture) {
  constexpr double kMillimetresPerInch = 25.4;
  const drawing::PlotSettings& p = layout.plot;
  double w = p.paper_width, h = p.paper_height;
  if (!(w > 0 && h > 0)) return false;
  if (p.plot_rotation == 1 || p.plot_rotation == 3) std::swap(w, h);
  const double wide = std::round(w / kMillimetresPerInch * kPdfPixelsPerInch);
  const double high = std::round(h / kMillimetresPerInch * kPdfPixelsPerInch);
  if (wide < 1 || high < 1 || wide > kMaxPictureSide || high > kMaxPictureSide) return false;
  picture.width = static_cast<int>(wide);
  picture.height = static_cast<int>(high);
  return true;
}

int RunRender(RenderOptions& o) {
  PictureOptions picture;
  if (!o.size.empty() && !ParseSize(o.size, picture))
    return BadUsage("--size needs WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxPictureSide));
  picture.black_background = o.background == "black";
  if (!o.window.empty() && !ParseWindow(o.window, picture.window))
    return BadUsage("--window needs XMIN,YMIN,XMAX,YMAX in drawing units, each maximum above its minimum");
  std::string why;
  // A picture to standard output is SVG unless --format says PNG: it is text and needs no library.
  if (IsStandardStream(o.output) && o.write.format.empty()) o.write.format = FormatName(OutputFormat::kSvg);
  const std::optional<OutputFormat> format = ResolveFormat(o.output, o.write, kPictureFormats, why);
  if (!format) return BadUsage(why);

  drawing::Document doc;
  Progress progress;
  if (!OpenDrawing(o.input, doc, progress, why)) return Failed(why);
  if (!o.layout.empty()) {
    picture.layout = drawing::FindLayout(doc, o.layout);
    if (picture.layout == nullptr) {
      std::string names;
      for (const drawing::Layout& l : doc.layouts) names += (names.empty() ? "" : ", ") + l.name;
      return Failed(o.input + ": no layout named \"" + o.layout + "\" (the layouts: " +
                    (names.empty() ? std::string("none read") : names) + ")");
    }
    if (*format == OutputFormat::kPdf && o.size.empty()) PaperSize(*picture.layout, picture);
  }
  why = WriteDocument(doc, o.output, *format, progress, picture);
  if (!why.empty()) return Failed(why);
  return kExitOk;
}

}  // namespace

Runner SetUpRender(CLI::App& sub) {
  auto o = std::make_shared<RenderOptions>();
  sub.add_option("FILE", o->input, "The CAD file (" + ReadableFilesText() + "); - for standard input")->required();
  sub.add_option("-o,--output", o->output, "The picture to write (.svg, .png, .pdf); - for standard output (SVG unless --format says)")
      ->required()
      ->type_name("OUT");
  AddWriteOptions(sub, o->write, kPictureFormats,
                  "What -o writes, needed for a name of another extension; -o - writes SVG unless told");
  sub.add_option("--size", o->size, "The picture's size in pixels (default 1600x1200)")->type_name("WxH");
  sub.add_option("--background", o->background, "The background colour")
      ->check(CLI::IsMember({"white", "black"}))
      ->type_name("white|black");
  sub.add_option("--window", o->window,
                 "The part of the drawing to show, in drawing units (default: the whole drawing)")
      ->type_name("XMIN,YMIN,XMAX,YMAX");
  sub.add_option("--layout", o->layout,
                 "A layout of paper space to draw, by name (vextrane info --list-layouts lists them); default: model space")
      ->type_name("NAME");
  return [o] { return RunRender(*o); };
}

}  // namespace vx::cli

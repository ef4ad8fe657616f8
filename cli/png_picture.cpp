#include "cli/png_picture.h"

#if VX_HAVE_CAIRO
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/render/text_runs.h"
#endif

namespace vx::cli {

#if VX_HAVE_CAIRO

namespace {

using namespace vx::drawing;

// Cairo leaves out the dots (dashes of length 0) inside a dash pattern: they are drawn as
// dashes this short instead, which the round cap makes a dot of the pen's width.
constexpr double kDotPixels = 0.01;
// Texts drawn smaller than this (font size in pixels) cannot be read and are left out.
constexpr double kSmallestFontPixels = 0.5;

class Painter {
 public:
  Painter(const ViewPrimitives& view, cairo_t* cr) : view_(view), cr_(cr), fit_(view.Fit()) {}

  void Run() {
    Source(view_.background);
    cairo_paint(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_select_font_face(cr_, kTextFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (std::size_t i = 0; i < view_.order.size(); ++i) {
      const ViewItem& item = view_.order[i];
      switch (item.kind) {
        case ViewKind::kPolyline: i = Polylines(i); break;
        case ViewKind::kFill: Fill(view_.fills[item.index]); break;
        case ViewKind::kText: Text(view_.texts[item.index]); break;
      }
    }
  }

 private:
  void Source(std::int32_t rgb) {
    cairo_set_source_rgb(cr_, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
  }
  void MoveTo(const ViewPoint& p) { cairo_move_to(cr_, fit_.PixelX(p.x), fit_.PixelY(p.y)); }
  void LineTo(const ViewPoint& p) { cairo_line_to(cr_, fit_.PixelX(p.x), fit_.PixelY(p.y)); }

  void Pen(const ViewPen& pen) {
    Source(pen.rgb);
    cairo_set_line_width(cr_, PenPixels(pen));
    if (pen.dash == 0 || pen.dash >= view_.dashes.size()) {
      cairo_set_dash(cr_, nullptr, 0, 0);
      return;
    }
    const ViewDash& dash = view_.dashes[pen.dash];
    dashes_.clear();
    for (double d : dash.lengths) dashes_.push_back(std::max(d * fit_.scale, kDotPixels));
    cairo_set_dash(cr_, dashes_.data(), static_cast<int>(dashes_.size()), dash.offset * fit_.scale);
  }

  std::size_t Polylines(std::size_t i) {
    const ViewPen& pen = view_.polylines[view_.order[i].index].pen;
    Pen(pen);
    std::size_t last = i;
    for (std::size_t j = i; j < view_.order.size(); ++j) {
      const ViewItem& item = view_.order[j];
      if (item.kind != ViewKind::kPolyline) break;
      const ViewPolyline& line = view_.polylines[item.index];
      if (line.pen.rgb != pen.rgb || PenPixels(line.pen) != PenPixels(pen) || line.pen.dash != pen.dash) break;
      std::span<const ViewPoint> pts = view_.PointsOf(line.points);
      if (!pts.empty()) {
        MoveTo(pts[0]);
        // A point: a zero-length line, which the round cap shows as a dot.
        if (pts.size() == 1) LineTo(pts[0]);
        for (std::size_t k = 1; k < pts.size(); ++k) LineTo(pts[k]);
        if (line.closed) cairo_close_path(cr_);
      }
      last = j;
    }
    cairo_stroke(cr_);
    return last;
  }

  void Fill(const ViewFill& fill) {
    Source(fill.rgb);
    if (fill.solid) {
      for (std::uint32_t k = 0; k < fill.loops.count; ++k) {
        std::span<const ViewPoint> pts = view_.PointsOf(view_.loops[fill.loops.first + k]);
        if (pts.size() < 2) continue;
        MoveTo(pts[0]);
        for (std::size_t m = 1; m < pts.size(); ++m) LineTo(pts[m]);
        cairo_close_path(cr_);
      }
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr_);
      return;
    }
    cairo_set_line_width(cr_, 1);
    cairo_set_dash(cr_, nullptr, 0, 0);
    std::span<const ViewPoint> seg = view_.PointsOf(fill.hatch);
    for (std::size_t k = 0; k + 1 < seg.size(); k += 2) {
      MoveTo(seg[k]);
      LineTo(seg[k + 1]);
    }
    cairo_stroke(cr_);
  }

  void Text(const ViewText& t) {
    double size = t.height * fit_.scale / kCapHeightShare;
    if (!(size >= kSmallestFontPixels) || !std::isfinite(size)) return;
    cairo_save(cr_);
    Source(t.pen.rgb);
    cairo_translate(cr_, fit_.PixelX(t.position.x), fit_.PixelY(t.position.y));
    cairo_rotate(cr_, -t.rotation);
    cairo_set_font_size(cr_, size);
    cairo_move_to(cr_, 0, 0);
    cairo_show_text(cr_, t.text.c_str());
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }

  const ViewPrimitives& view_;
  cairo_t* cr_;
  ViewTransform fit_;
  std::vector<double> dashes_;
};

// Cairo hands the PNG stream over piece by piece.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PngAvailable() { return true; }

std::string MakePng(const drawing::ViewPrimitives& view, std::string& png) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width, view.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return "a picture of " + std::to_string(view.width) + " x " + std::to_string(view.height) +
           " pixels cannot be made";
  }
  cairo_t* cr = cairo_create(surface);
  Painter(view, cr).Run();
  cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  png.clear();
  cairo_status_t written = drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png_stream(surface, AppendPng, &png) : drawn;
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS) return std::string("the picture cannot be made (") + cairo_status_to_string(written) + ")";
  return {};
}

#else

bool PngAvailable() { return false; }

std::string MakePng(const drawing::ViewPrimitives&, std::string&) {
  return "PNG pictures are not available in this build (it was made without Cairo); write SVG";
}

#endif

}  // namespace vx::cli

#include "cli/cairo_painter.h"

#if VX_HAVE_CAIRO
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "cli/thin_lines.h"
#include "drawing/render/dash_walk.h"
#include "drawing/render/text_runs.h"

namespace vx::cli {

namespace {

using namespace vx::drawing;

// Cairo leaves out the dots (dashes of length 0) inside a dash pattern: they are drawn as
// dashes this short instead, which the round cap makes a dot of the pen's width.
constexpr double kDotPixels = 0.01;
// Texts drawn smaller than this (font size in pixels) cannot be read and are left out.
constexpr double kSmallestFontPixels = 0.5;
// Texts drawn larger than this (font size in pixels: a window of the drawing zoomed far into
// one; a whole drawing of one text stays below it) are left out too:
// FreeType fails on such sizes, and with it the whole picture.
constexpr double kLargestFontPixels = 32768;
// A text whose frame is this flat (square pixels a square capital height) or this far off the
// picture is left out: Cairo refuses such matrices and would fail the whole picture.
constexpr double kSmallestTextFrame = 1e-6;
constexpr double kFarthestPixel = 1e7;
// A font that measures a run wider or narrower than the layout by more than this factor is
// not fitted to it.
constexpr double kLeastFit = 0.5;
// Consecutive polylines drawn alike are stroked together, up to this many segments at once.
// Cairo's cost for one stroke grows faster than its segments where they overlap (200,000
// coincident lines stroked as one path take most of a minute), so strokes stay small.
constexpr std::size_t kSegmentsPerStroke = 64;
// On a vector surface a stroke costs nothing to rasterize, but Cairo records each one with its
// pen for the page: fewer, longer strokes keep that record small.
constexpr std::size_t kSegmentsPerVectorStroke = 4096;
// On an image, pens narrower than this many pixels draw thin lines straight into the pixels
// (thin_lines.h) rather than through Cairo, which takes microseconds a stroke.
constexpr double kThinPenPixels = 1.5;

class Painter final : public ViewSink {
 public:
  // `image`: the image surface `cr` draws on, whose pixels thin lines go into; null for a
  // vector surface (PDF), where every line is a stroke.
  Painter(cairo_t* cr, cairo_surface_t* image) : surface_(image), cr_(cr) {}

  void Begin(const ViewFrame& frame) override {
    fit_ = frame.fit;
    // Pixels to the surface's units (the identity on an image; points on a PDF page).
    cairo_get_matrix(cr_, &base_);
    Source(frame.background);
    cairo_paint(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_select_font_face(cr_, kTextFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

  void Polyline(std::span<const ViewPoint> pts, bool closed, const ViewPen& pen, const ViewDash& dash) override {
    if (pts.empty()) return;
    if (surface_ && PenPixels(pen) < kThinPenPixels) return Thin(pts, closed, pen, dash);
    UseCairo();
    if (pending_ > 0 && (pending_ >= SegmentsPerStroke() || !SamePen(pen, pen_))) Stroke();
    if (pending_ == 0) Pen(pen, dash);
    MoveTo(pts[0]);
    // A point: a zero-length line, which the round cap shows as a dot.
    if (pts.size() == 1) LineTo(pts[0]);
    for (std::size_t k = 1; k < pts.size(); ++k) LineTo(pts[k]);
    if (closed) cairo_close_path(cr_);
    pending_ += std::max<std::size_t>(pts.size() - 1, 1);
  }

  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> seg,
            std::int32_t rgb, bool solid) override {
    // Hatch lines are one pixel wide: on an image they go into the pixels as thin lines.
    if (!solid && surface_) return ThinSegments(seg, rgb);
    UseCairo();
    Stroke();
    Source(rgb);
    if (solid) {
      AreaPath(points, loops);
      cairo_fill(cr_);
      return;
    }
    cairo_set_line_width(cr_, 1);
    cairo_set_dash(cr_, nullptr, 0, 0);
    for (std::size_t k = 0; k + 1 < seg.size(); k += 2) {
      MoveTo(seg[k]);
      LineTo(seg[k + 1]);
      if ((k / 2 + 1) % SegmentsPerStroke() == 0) cairo_stroke(cr_);
    }
    cairo_stroke(cr_);
  }

  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops, const ViewGradient& g) override {
    UseCairo();
    Stroke();
    const double x0 = fit_.PixelX(g.start.x), y0 = fit_.PixelY(g.start.y);
    const double x1 = fit_.PixelX(g.end.x), y1 = fit_.PixelY(g.end.y);
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> pattern(
        g.radial ? cairo_pattern_create_radial(x0, y0, 0, x0, y0, std::hypot(x1 - x0, y1 - y0))
                 : cairo_pattern_create_linear(x0, y0, x1, y1),
        &cairo_pattern_destroy);
    for (const ViewGradientStop& stop : g.stops)
      cairo_pattern_add_color_stop_rgb(pattern.get(), std::clamp(stop.offset, 0.0, 1.0), Red(stop.rgb), Green(stop.rgb),
                                       Blue(stop.rgb));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    AreaPath(points, loops);
    cairo_set_source(cr_, pattern.get());
    cairo_fill(cr_);
  }

  void Text(const ViewText& t) override {
    UseCairo();
    Stroke();
    const double s = fit_.scale;
    const double font_pixels = t.Height() * s / kCapHeightShare;
    if (!(font_pixels >= kSmallestFontPixels) || font_pixels > kLargestFontPixels) return;
    // Text space (x along, y down, capitals 1 high) to pixels through the run's frame.
    cairo_matrix_t m;
    cairo_matrix_init(&m, s * t.x_axis.x, -s * t.x_axis.y, -s * t.y_axis.x, s * t.y_axis.y, fit_.PixelX(t.position.x),
                      fit_.PixelY(t.position.y));
    const double det = m.xx * m.yy - m.xy * m.yx;
    if (!std::isfinite(det) || std::fabs(det) < kSmallestTextFrame || !std::isfinite(m.x0) || !std::isfinite(m.y0) ||
        std::fabs(m.x0) > kFarthestPixel || std::fabs(m.y0) > kFarthestPixel)
      return;
    cairo_save(cr_);
    Source(t.pen.rgb);
    cairo_set_matrix(cr_, &base_);
    cairo_transform(cr_, &m);
    Face(t.face);
    cairo_set_font_size(cr_, 1 / kCapHeightShare);
    // The width the layout gave the run, should the font drawn differ from the one measured.
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, t.text.c_str(), &extents);
    if (t.advance > 0 && extents.x_advance > 0) {
      const double k = t.advance / extents.x_advance;
      if (k > kLeastFit && k < 1 / kLeastFit) cairo_scale(cr_, k, 1);
    }
    cairo_move_to(cr_, 0, 0);
    cairo_show_text(cr_, t.text.c_str());
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }

  void End() override {
    Stroke();
    UseCairo();
  }

 private:
  // The font of a text: its family through fontconfig, which gives an installed font that
  // stands in for one that is not (DejaVu Sans on the systems we build for); its weight and
  // slant. Chosen again only when it changes.
  void Face(const TextFace& face) {
    if (face_chosen_ && face == face_) return;
    face_ = face;
    face_chosen_ = true;
    cairo_select_font_face(cr_, FontFamilyName(face.family).c_str(),
                           face.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           face.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }

  // Thin lines go into the pixels themselves; Cairo's drawing is flushed first and told of
  // the change after.
  void Thin(std::span<const ViewPoint> pts, bool closed, const ViewPen& pen, const ViewDash& dash) {
    Stroke();
    PixelCanvas& canvas = Canvas();
    pixels_.clear();
    for (const ViewPoint& p : pts) pixels_.push_back(ViewPoint{fit_.PixelX(p.x), fit_.PixelY(p.y)});
    if (pixels_.size() == 1) return canvas.Dot(pixels_[0], pen.rgb);
    if (pen.dash == 0 || dash.lengths.empty()) {
      for (std::size_t k = 1; k < pixels_.size(); ++k) canvas.Line(pixels_[k - 1], pixels_[k], pen.rgb);
      if (closed && pixels_.size() > 2) canvas.Line(pixels_.back(), pixels_.front(), pen.rgb);
      return;
    }
    WalkDashes(
        pixels_, closed, dash, fit_.scale, [&](const ViewPoint& a, const ViewPoint& b) { canvas.Line(a, b, pen.rgb); },
        [&](const ViewPoint& p) { canvas.Dot(p, pen.rgb); });
  }
  // Separate segments, two points each, as thin lines.
  void ThinSegments(std::span<const ViewPoint> seg, std::int32_t rgb) {
    Stroke();
    PixelCanvas& canvas = Canvas();
    for (std::size_t k = 0; k + 1 < seg.size(); k += 2)
      canvas.Line(ViewPoint{fit_.PixelX(seg[k].x), fit_.PixelY(seg[k].y)},
                  ViewPoint{fit_.PixelX(seg[k + 1].x), fit_.PixelY(seg[k + 1].y)}, rgb);
  }
  // The image's pixels for thin lines, Cairo's drawing flushed into them first.
  PixelCanvas& Canvas() {
    if (!canvas_) {
      cairo_surface_flush(surface_);
      canvas_.emplace(cairo_image_surface_get_data(surface_), cairo_image_surface_get_width(surface_),
                      cairo_image_surface_get_height(surface_), cairo_image_surface_get_stride(surface_));
    }
    return *canvas_;
  }
  std::size_t SegmentsPerStroke() const { return surface_ ? kSegmentsPerStroke : kSegmentsPerVectorStroke; }
  void UseCairo() {
    if (!canvas_) return;
    cairo_surface_mark_dirty(surface_);
    canvas_.reset();
  }

  static double Red(std::int32_t rgb) { return (rgb & 0xFF) / 255.0; }
  static double Green(std::int32_t rgb) { return ((rgb >> 8) & 0xFF) / 255.0; }
  static double Blue(std::int32_t rgb) { return ((rgb >> 16) & 0xFF) / 255.0; }
  void Source(std::int32_t rgb) { cairo_set_source_rgb(cr_, Red(rgb), Green(rgb), Blue(rgb)); }

  // The loops of an area as the current path, to be filled under the even-odd rule.
  void AreaPath(std::span<const ViewPoint> points, std::span<const ViewRange> loops) {
    for (const ViewRange& r : loops) {
      std::span<const ViewPoint> pts = points.subspan(r.first, r.count);
      if (pts.size() < 2) continue;
      MoveTo(pts[0]);
      for (std::size_t m = 1; m < pts.size(); ++m) LineTo(pts[m]);
      cairo_close_path(cr_);
    }
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  }
  void MoveTo(const ViewPoint& p) { cairo_move_to(cr_, fit_.PixelX(p.x), fit_.PixelY(p.y)); }
  void LineTo(const ViewPoint& p) { cairo_line_to(cr_, fit_.PixelX(p.x), fit_.PixelY(p.y)); }

  static bool SamePen(const ViewPen& a, const ViewPen& b) {
    return a.rgb == b.rgb && PenPixels(a) == PenPixels(b) && a.dash == b.dash;
  }

  void Pen(const ViewPen& pen, const ViewDash& dash) {
    pen_ = pen;
    Source(pen.rgb);
    cairo_set_line_width(cr_, PenPixels(pen));
    if (pen.dash == 0 || dash.lengths.empty()) {
      cairo_set_dash(cr_, nullptr, 0, 0);
      return;
    }
    dashes_.clear();
    for (double d : dash.lengths) dashes_.push_back(std::max(d * fit_.scale, kDotPixels));
    cairo_set_dash(cr_, dashes_.data(), static_cast<int>(dashes_.size()), dash.offset * fit_.scale);
  }

  void Stroke() {
    if (pending_ == 0) return;
    cairo_stroke(cr_);
    pending_ = 0;
  }

  cairo_surface_t* surface_;  // the image, or null on a vector surface
  cairo_t* cr_;
  std::optional<PixelCanvas> canvas_;  // while thin lines are drawn into the pixels
  std::vector<ViewPoint> pixels_;
  ViewTransform fit_;
  cairo_matrix_t base_;
  ViewPen pen_;
  TextFace face_;             // the font chosen last ...
  bool face_chosen_ = false;  // ... once one is
  std::size_t pending_ = 0;  // segments in the path not yet stroked
  std::vector<double> dashes_;
};

}  // namespace

std::unique_ptr<drawing::ViewSink> MakeCairoPainter(cairo_t* cr, cairo_surface_t* image) {
  return std::make_unique<Painter>(cr, image);
}

}  // namespace vx::cli

#endif

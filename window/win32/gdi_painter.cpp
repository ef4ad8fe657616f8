#include "window/win32/gdi_painter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "drawing/model/expansion.h"
#include "drawing/render/dash_walk.h"
#include "drawing/render/gradient.h"
#include "drawing/render/look.h"
#include "drawing/render/text_runs.h"
#include "window/win32/wide_text.h"

namespace vx::win32 {
namespace {

using drawing::ViewPoint;

// The capital height of a GDI font is about this share of its em height.
constexpr double kCapitalShareOfEm = 0.72;
// Em height of the font texts are drawn in, logical units (a world transform scales it).
constexpr int kTextEm = 256;
// Texts smaller than this many pixels are not worth a font.
constexpr double kSmallestTextPixels = 2.0;
// Bands a gradient fill is painted in (GDI has no gradients).
constexpr int kGradientBands = 64;
// Distance of the corner note from the edges of the view, in pixels.
constexpr int kNoteMargin = 4;

// A GDI object that is deleted when it goes out of scope.
template <class Handle>
class Owned {
 public:
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() {
    if (h_) DeleteObject(h_);
  }
  // A copy would hold the same handle and delete it a second time.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle get() const { return h_; }

 private:
  Handle h_;
};

// Keeps the low 24 bits, because GDI can read a COLORREF with a non-zero top byte as a palette
// reference instead of a plain colour.
COLORREF ToColorRef(std::int32_t rgb) { return static_cast<COLORREF>(rgb & 0xFFFFFF); }

POINT ToPixel(const drawing::ViewTransform& t, const ViewPoint& p, const RECT& area) {
  return POINT{static_cast<LONG>(std::lround(area.left + t.PixelX(p.x))),
               static_cast<LONG>(std::lround(area.top + t.PixelY(p.y)))};
}

// The width is taken as pixels and not scaled with the drawing. Anything below 1, including 0,
// becomes 1; 2.5 rounds to 3.
int PenPixels(double width) { return width < 1 ? 1 : static_cast<int>(std::lround(width)); }

class Painter final : public drawing::ViewSink {
 public:
  Painter(HDC dc, const RECT& area) : dc_(dc), area_(area) {}

  void Begin(const drawing::ViewFrame& frame) override {
    t_ = frame.fit;
    Owned<HBRUSH> background(CreateSolidBrush(ToColorRef(frame.background)));
    FillRect(dc_, &area_, background.get());
    background_ = frame.background;
  }

  void Polyline(std::span<const ViewPoint> points, bool closed, const drawing::ViewPen& p,
                const drawing::ViewDash& dash) override {
    Points(points);
    if (pixels_.empty()) return;
    if (closed && pixels_.size() > 2) pixels_.push_back(pixels_.front());
    Owned<HPEN> pen(CreatePen(PS_SOLID, PenPixels(p.width), ToColorRef(p.rgb)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    if (pixels_.size() == 1) {
      SetPixel(dc_, pixels_[0].x, pixels_[0].y, ToColorRef(p.rgb));
    } else if (p.dash == 0 || dash.lengths.empty()) {
      ::Polyline(dc_, pixels_.data(), static_cast<int>(pixels_.size()));
    } else {
      Dashed(points, closed, dash, ToColorRef(p.rgb));
    }
    SelectObject(dc_, old);
  }

  void Fill(std::span<const ViewPoint> points, std::span<const drawing::ViewRange> loops,
            std::span<const ViewPoint> segments, std::int32_t rgb, bool solid) override {
    if (solid) {
      if (!LoopPixels(points, loops)) return;
      Owned<HBRUSH> brush(CreateSolidBrush(ToColorRef(rgb)));
      Owned<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(rgb)));
      HGDIOBJ old_brush = SelectObject(dc_, brush.get());
      HGDIOBJ old_pen = SelectObject(dc_, pen.get());
      SetPolyFillMode(dc_, ALTERNATE);
      PolyPolygon(dc_, pixels_.data(), counts_.data(), static_cast<int>(counts_.size()));
      SelectObject(dc_, old_pen);
      SelectObject(dc_, old_brush);
      return;
    }
    // A hatched fill carries its pattern lines as segments, two points each.
    Owned<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(rgb)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
      const POINT a = ToPixel(t_, segments[i], area_);
      const POINT b = ToPixel(t_, segments[i + 1], area_);
      MoveToEx(dc_, a.x, a.y, nullptr);
      LineTo(dc_, b.x, b.y);
    }
    SelectObject(dc_, old);
  }

  // GDI has no gradients: the area clips bands of the gradient's colours, painted one over
  // the other (drawing/render/gradient.h).
  void Gradient(std::span<const ViewPoint> points, std::span<const drawing::ViewRange> loops,
                const drawing::ViewGradient& gradient) override {
    if (!LoopPixels(points, loops)) return;
    drawing::ViewBox box;
    for (const drawing::ViewRange& r : loops)
      for (const ViewPoint& p : points.subspan(r.first, r.count)) box.Add(p.x, p.y);
    SaveDC(dc_);
    SetPolyFillMode(dc_, ALTERNATE);
    BeginPath(dc_);
    PolyPolygon(dc_, pixels_.data(), counts_.data(), static_cast<int>(counts_.size()));
    EndPath(dc_);
    SelectClipPath(dc_, RGN_AND);
    for (const drawing::GradientBand& band : drawing::GradientBands(gradient, box, kGradientBands)) {
      band_.clear();
      for (const ViewPoint& p : band.polygon) band_.push_back(ToPixel(t_, p, area_));
      Owned<HBRUSH> brush(CreateSolidBrush(ToColorRef(band.rgb)));
      Owned<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(band.rgb)));
      HGDIOBJ old_brush = SelectObject(dc_, brush.get());
      HGDIOBJ old_pen = SelectObject(dc_, pen.get());
      Polygon(dc_, band_.data(), static_cast<int>(band_.size()));
      SelectObject(dc_, old_pen);
      SelectObject(dc_, old_brush);
    }
    RestoreDC(dc_, -1);
  }

  // The run is drawn in a font of kTextEm logical units through a world transform that maps
  // its text space onto the run's frame (direction, width factor, slant, mirrors), and
  // stretched to the width the layout gave it.
  void Text(const drawing::ViewText& text) override {
    const double s = t_.scale;
    if (text.Height() * s < kSmallestTextPixels || text.text.empty()) return;
    // The style's TrueType family (the font mapper takes a like one for a family that is not
    // installed), Arial for SHX fonts; made again only when the face changes.
    if (!font_ || !(text.face == face_)) {
      if (font_) DeleteObject(font_);
      face_ = text.face;
      const std::wstring family =
          text.face.family.empty() ? std::wstring(L"Arial") : Widen(drawing::FontFamilyName(text.face.family));
      font_ = CreateFontW(-kTextEm, 0, 0, 0, text.face.bold ? FW_BOLD : FW_NORMAL, text.face.italic ? TRUE : FALSE,
                          FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, family.c_str());
      if (!font_) return;
    }
    const std::wstring wide = Widen(text.text);
    HGDIOBJ old = SelectObject(dc_, font_);
    SIZE measured{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &measured);
    const double capital = kTextEm * kCapitalShareOfEm;  // logical units
    double fit = 1;
    if (text.advance > 0 && measured.cx > 0) fit = text.advance * capital / measured.cx;
    XFORM x{};
    x.eM11 = static_cast<FLOAT>(fit * s * text.x_axis.x / capital);
    x.eM12 = static_cast<FLOAT>(-fit * s * text.x_axis.y / capital);
    x.eM21 = static_cast<FLOAT>(-s * text.y_axis.x / capital);
    x.eM22 = static_cast<FLOAT>(s * text.y_axis.y / capital);
    x.eDx = static_cast<FLOAT>(area_.left + t_.PixelX(text.position.x));
    x.eDy = static_cast<FLOAT>(area_.top + t_.PixelY(text.position.y));
    if (SetGraphicsMode(dc_, GM_ADVANCED) && SetWorldTransform(dc_, &x)) {
      SetTextColor(dc_, ToColorRef(text.pen.rgb));
      SetBkMode(dc_, TRANSPARENT);
      SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
      TextOutW(dc_, 0, 0, wide.c_str(), static_cast<int>(wide.size()));
      ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    }
    SelectObject(dc_, old);
  }

  ~Painter() override {
    if (font_) DeleteObject(font_);
  }

  // A line of text in the lower left corner of the area, in the contrast colour.
  void Note(const std::wstring& note) {
    SetTextColor(dc_, ToColorRef(drawing::ContrastColor(background_)));
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_BOTTOM | TA_LEFT);
    HGDIOBJ old = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    TextOutW(dc_, area_.left + kNoteMargin, area_.bottom - kNoteMargin, note.c_str(), static_cast<int>(note.size()));
    SelectObject(dc_, old);
  }

 private:
  // The loops of an area (those of three points or more) as pixels for PolyPolygon; false
  // when none is left.
  bool LoopPixels(std::span<const ViewPoint> points, std::span<const drawing::ViewRange> loops) {
    pixels_.clear();
    counts_.clear();
    for (const drawing::ViewRange& r : loops) {
      const auto loop = points.subspan(r.first, r.count);
      if (loop.size() < 3) continue;
      for (const ViewPoint& p : loop) pixels_.push_back(ToPixel(t_, p, area_));
      counts_.push_back(static_cast<INT>(loop.size()));
    }
    return !counts_.empty();
  }

  void Points(std::span<const ViewPoint> points) {
    pixels_.clear();
    for (const ViewPoint& p : points) pixels_.push_back(ToPixel(t_, p, area_));
  }

  // Draws the dashes of the pattern and skips its gaps (drawing units, dash_walk.h); a dash of
  // length 0 is a dot.
  void Dashed(std::span<const ViewPoint> points, bool closed, const drawing::ViewDash& dash,
              COLORREF color) {
    double total = 0;
    for (double l : dash.lengths) total += std::abs(l);
    // A pattern finer than a pixel cannot be seen: draw it solid.
    if (total * t_.scale < 2) {
      ::Polyline(dc_, pixels_.data(), static_cast<int>(pixels_.size()));
      return;
    }
    drawing::WalkDashes(
        points, closed, dash, 1.0,
        [&](const ViewPoint& a, const ViewPoint& c) {
          const POINT pa = ToPixel(t_, a, area_), pc = ToPixel(t_, c, area_);
          MoveToEx(dc_, pa.x, pa.y, nullptr);
          LineTo(dc_, pc.x, pc.y);
          if (pa.x == pc.x && pa.y == pc.y) LineTo(dc_, pc.x + 1, pc.y);
        },
        [&](const ViewPoint& p) {
          const POINT pa = ToPixel(t_, p, area_);
          SetPixel(dc_, pa.x, pa.y, color);
        });
  }

  HDC dc_;
  RECT area_;
  drawing::ViewTransform t_;
  std::int32_t background_ = drawing::kRgbWhite;
  std::vector<POINT> pixels_;
  std::vector<INT> counts_;
  std::vector<POINT> band_;  // a band of a gradient
  HFONT font_ = nullptr;  // made at the first text, for the face ...
  drawing::TextFace face_;  // ... of the text it was made for
};

}  // namespace

drawing::ViewReport PaintDrawing(HDC dc, const RECT& area, const drawing::Document& doc) {
  drawing::ViewOptions options;
  options.width = static_cast<int>(area.right - area.left);
  options.height = static_cast<int>(area.bottom - area.top);
  options.background = drawing::kRgbWhite;
  Painter painter(dc, area);
  drawing::ViewReport report = drawing::DrawView(doc, options, painter);
  if (report.cut) {
    painter.Note(Widen("The inserts of this drawing expand beyond " + std::to_string(drawing::kMaxExpandedParts) +
                       " parts: it is shown with the parts up to that limit."));
  }
  return report;
}

}  // namespace vx::win32

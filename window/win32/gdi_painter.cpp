/*
 * Paints a prepared view into a device context. PaintView fills the background and then follows
 * view.order, so later items cover earlier ones; a Painter maps each item from drawing units to
 * pixels through the transform from view.Fit(). Polylines and solid fills share one pixel buffer,
 * which each of them refills before drawing. Each pen, brush or font is selected for one item, and
 * the previous object is selected back before the new one is deleted.
 */
#include "window/win32/gdi_painter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "window/win32/wide_text.h"

namespace vx::win32 {
namespace {

using drawing::ViewPoint;
using drawing::ViewPrimitives;

// The capital height of a GDI font is about this share of its em height.
constexpr double kCapitalShareOfEm = 0.72;
// GDI's escapement is in tenths of a degree.
constexpr double kTenthsOfDegreePerRadian = 1800.0 / 3.14159265358979323846;
// Texts smaller than this many pixels are not worth a font.
constexpr double kSmallestTextPixels = 2.0;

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

class Painter {
 public:
  Painter(HDC dc, const RECT& area, const ViewPrimitives& view)
      : dc_(dc), area_(area), view_(view), t_(view.Fit()) {}

  void Polyline(const drawing::ViewPolyline& p) {
    Points(view_.PointsOf(p.points));
    if (pixels_.empty()) return;
    // GDI's Polyline does not close a figure, so the first point is repeated. With two points the
    // closing line would only retrace the first.
    if (p.closed && pixels_.size() > 2) pixels_.push_back(pixels_.front());
    Owned<HPEN> pen(CreatePen(PS_SOLID, PenPixels(p.pen.width), ToColorRef(p.pen.rgb)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    // A polyline that has a single point has no length to stroke, so it is drawn as one pixel.
    if (pixels_.size() == 1) {
      SetPixel(dc_, pixels_[0].x, pixels_[0].y, ToColorRef(p.pen.rgb));
    } else if (p.pen.dash == 0 || p.pen.dash >= view_.dashes.size() ||
               view_.dashes[p.pen.dash].lengths.empty()) {
      ::Polyline(dc_, pixels_.data(), static_cast<int>(pixels_.size()));
    } else {
      // Dash number 0, a number past the table and an empty pattern took the solid branch above,
      // so Dashed can rely on at least one length.
      Dashed(view_.PointsOf(p.points), p.closed, view_.dashes[p.pen.dash], ToColorRef(p.pen.rgb));
    }
    SelectObject(dc_, old);
  }

  void Fill(const drawing::ViewFill& f) {
    if (f.solid) {
      pixels_.clear();
      std::vector<INT> counts;
      for (std::uint32_t i = 0; i < f.loops.count; ++i) {
        const auto loop = view_.PointsOf(view_.loops[f.loops.first + i]);
        // Fewer than three points enclose no area. The loop is skipped before any of its points
        // are pushed, so counts keeps matching pixels_.
        if (loop.size() < 3) continue;
        for (const ViewPoint& p : loop) pixels_.push_back(ToPixel(t_, p, area_));
        counts.push_back(static_cast<INT>(loop.size()));
      }
      if (counts.empty()) return;
      Owned<HBRUSH> brush(CreateSolidBrush(ToColorRef(f.rgb)));
      // PolyPolygon also strokes the outline with the current pen, so the pen gets the fill's own
      // colour.
      Owned<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(f.rgb)));
      HGDIOBJ old_brush = SelectObject(dc_, brush.get());
      HGDIOBJ old_pen = SelectObject(dc_, pen.get());
      // Even-odd filling: a loop inside another one becomes a hole whichever way either of them
      // runs.
      SetPolyFillMode(dc_, ALTERNATE);
      PolyPolygon(dc_, pixels_.data(), counts.data(), static_cast<int>(counts.size()));
      SelectObject(dc_, old_pen);
      SelectObject(dc_, old_brush);
      return;
    }
    // A hatched fill carries its pattern lines as segments, two points each.
    const auto segments = view_.PointsOf(f.hatch);
    Owned<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(f.rgb)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    // A leftover point without a partner is ignored: five points give two segments.
    for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
      const POINT a = ToPixel(t_, segments[i], area_);
      const POINT b = ToPixel(t_, segments[i + 1], area_);
      MoveToEx(dc_, a.x, a.y, nullptr);
      LineTo(dc_, b.x, b.y);
    }
    SelectObject(dc_, old);
  }

  void Text(const drawing::ViewText& text) {
    const double capital = text.height * t_.scale;
    if (capital < kSmallestTextPixels || text.text.empty()) return;
    // The text height is that of a capital letter, while the negative height passed to CreateFontW
    // asks for an em height. Capitals of 18 pixels need 18 / 0.72 = 25.
    const int em = static_cast<int>(std::lround(capital / kCapitalShareOfEm));
    // Radians to tenths of a degree: a quarter turn, about 1.5708, gives 900.
    const int tenths = static_cast<int>(std::lround(text.rotation * kTenthsOfDegreePerRadian));
    Owned<HFONT> font(CreateFontW(-em, 0, tenths, tenths, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
    HGDIOBJ old = SelectObject(dc_, font.get());
    SetTextColor(dc_, ToColorRef(text.pen.rgb));
    SetBkMode(dc_, TRANSPARENT);
    // Makes the text's position the left end of its baseline.
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
    const POINT at = ToPixel(t_, text.position, area_);
    const std::wstring wide = Widen(text.text);
    TextOutW(dc_, at.x, at.y, wide.c_str(), static_cast<int>(wide.size()));
    SelectObject(dc_, old);
  }

 private:
  void Points(std::span<const ViewPoint> points) {
    pixels_.clear();
    for (const ViewPoint& p : points) pixels_.push_back(ToPixel(t_, p, area_));
  }

  // Walks the polyline in drawing units, drawing the dashes of the pattern and skipping its
  // gaps; a dash of length 0 is a dot.
  void Dashed(std::span<const ViewPoint> points, bool closed, const drawing::ViewDash& dash,
              COLORREF color) {
    std::vector<ViewPoint> path(points.begin(), points.end());
    if (closed && path.size() > 2) path.push_back(path.front());
    double total = 0;
    // The sign of a length is dropped here and below; whether an entry is drawn depends on its
    // place in the pattern.
    for (double l : dash.lengths) total += std::abs(l);
    // A pattern finer than a pixel cannot be seen: draw it solid.
    if (total * t_.scale < 2) {
      ::Polyline(dc_, pixels_.data(), static_cast<int>(pixels_.size()));
      // Leaving here also keeps a total of 0 away from the fmod and the walk below, where no step
      // would ever advance.
      return;
    }
    std::size_t index = 0;
    double left = std::abs(dash.lengths[0]);
    // Starts the walk inside the pattern. With lengths 6 and -3 and offset 7 the total is 9: the
    // dash uses up 6 of the 7, the remaining 1 falls in the gap, and the line begins with 2 units
    // of gap left.
    double skip = std::fmod(dash.offset, total);
    while (skip > 0) {
      if (skip < left) {
        left -= skip;
        break;
      }
      skip -= left;
      index = (index + 1) % dash.lengths.size();
      left = std::abs(dash.lengths[index]);
    }
    // index and left carry over from one segment to the next, so the pattern runs on around
    // corners.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      ViewPoint a = path[i];
      const ViewPoint b = path[i + 1];
      double remaining = std::hypot(b.x - a.x, b.y - a.y);
      while (remaining > 0) {
        const double step = std::min(left, remaining);
        // The share is of what remains from a, not of the whole segment. On a segment of 10 with
        // lengths 6 and -3, the first step gives 6 / 10 and ends at 6; the second gives 3 / 4 of
        // the remaining 4 and ends at 9.
        const double share = remaining > 0 ? step / remaining : 0;
        const ViewPoint c{a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
        // Even entries are dashes, odd entries are gaps.
        if (index % 2 == 0) {
          const POINT pa = ToPixel(t_, a, area_), pc = ToPixel(t_, c, area_);
          MoveToEx(dc_, pa.x, pa.y, nullptr);
          LineTo(dc_, pc.x, pc.y);
          // LineTo leaves out its end point, so a dash whose ends round to the same pixel would
          // vanish without this one-pixel line.
          if (pa.x == pc.x && pa.y == pc.y) LineTo(dc_, pc.x + 1, pc.y);
        }
        a = c;
        remaining -= step;
        left -= step;
        if (left <= 0) {
          index = (index + 1) % dash.lengths.size();
          left = std::abs(dash.lengths[index]);
          // A dot takes no length, so it is set here and the walk goes straight on to the entry
          // after it: 6, -3, 0, -3 draws a dash, a gap, a dot and a gap.
          if (left == 0 && index % 2 == 0) {
            const POINT pa = ToPixel(t_, a, area_);
            SetPixel(dc_, pa.x, pa.y, color);
            index = (index + 1) % dash.lengths.size();
            left = std::abs(dash.lengths[index]);
          }
        }
      }
    }
  }

  HDC dc_;
  RECT area_;
  // Held by reference, so the view must outlive the painter.
  const ViewPrimitives& view_;
  drawing::ViewTransform t_;
  std::vector<POINT> pixels_;
};

}  // namespace

void PaintView(HDC dc, const RECT& area, const ViewPrimitives& view) {
  Owned<HBRUSH> background(CreateSolidBrush(ToColorRef(view.background)));
  FillRect(dc, &area, background.get());
  Painter painter(dc, area, view);
  for (const drawing::ViewItem& item : view.order) {
    switch (item.kind) {
      case drawing::ViewKind::kPolyline: painter.Polyline(view.polylines[item.index]); break;
      case drawing::ViewKind::kFill: painter.Fill(view.fills[item.index]); break;
      case drawing::ViewKind::kText: painter.Text(view.texts[item.index]); break;
    }
  }
}

}  // namespace vx::win32

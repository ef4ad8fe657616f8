#include "drawing/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace vx::drawing {

void ViewBox::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
}

void ViewBox::Add(const ViewBox& other) {
  if (other.empty) return;
  Add(other.min_x, other.min_y);
  Add(other.max_x, other.max_y);
}

namespace {

// The mapping that shows `extents` in `rect` less a margin of `margin_share` of its shorter side.
ViewTransform Fit(const ViewBox& extents, const PixelRect& rect, double margin_share) {
  ViewBox box = extents;
  if (box.empty) box = ViewBox{0, 0, 1, 1, false};
  double w = box.Width(), h = box.Height();
  // A box without width or height becomes a square around its middle (side: the other
  // dimension, or one unit for a single point).
  double side = std::max({w, h, 0.0});
  if (!(side > 0) || !std::isfinite(side)) side = 1;
  double cx = box.min_x / 2 + box.max_x / 2, cy = box.min_y / 2 + box.max_y / 2;
  if (!(w > 0)) w = side;
  if (!(h > 0)) h = side;

  double pw = std::max(rect.width, 1.0), ph = std::max(rect.height, 1.0);
  double margin = std::min(pw, ph) * margin_share;
  double inner_w = std::max(pw - 2 * margin, 1.0), inner_h = std::max(ph - 2 * margin, 1.0);
  ViewTransform t;
  t.scale = std::min(inner_w / w, inner_h / h);
  if (!(t.scale > 0) || !std::isfinite(t.scale)) t.scale = 1;
  t.offset_x = rect.left + pw / 2 - cx * t.scale;
  t.offset_y = rect.top + ph / 2 + cy * t.scale;
  return t;
}

}  // namespace

ViewTransform FitView(const ViewBox& extents, const PixelRect& rect) { return Fit(extents, rect, kViewMarginShare); }

ViewTransform FitWindow(const ViewBox& window, const PixelRect& rect) { return Fit(window, rect, 0); }

}  // namespace vx::drawing

#include "drawing/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vx::drawing {

bool ClipSegment(ViewPoint& a, ViewPoint& b, double lo_x, double lo_y, double hi_x, double hi_y) {
  // Liang and Barsky: the part of the line's parameter range inside each of the four sides.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - lo_x, hi_x - a.x, a.y - lo_y, hi_y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const ViewPoint start = a;
  a = {start.x + t0 * dx, start.y + t0 * dy};
  b = {start.x + t1 * dx, start.y + t1 * dy};
  return true;
}

IndexedRaster::IndexedRaster(int width, int height, std::uint8_t background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background) {}

void IndexedRaster::Line(ViewPoint a, ViewPoint b, std::uint8_t index) {
  const auto inside = [&](const ViewPoint& p) { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; };
  if (!(inside(a) && inside(b))) {
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return;
    if (!ClipSegment(a, b, 0, 0, width_, height_)) return;
  }
  // From the pixel of one end to the pixel of the other, one pixel for each step along the
  // longer axis (Bresenham's rule).
  int x = static_cast<int>(std::floor(a.x)), y = static_cast<int>(std::floor(a.y));
  const int x1 = static_cast<int>(std::floor(b.x)), y1 = static_cast<int>(std::floor(b.y));
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  if (Inside(x, y) && Inside(x1, y1) && std::max(dx, -dy) < kMostExactSteps) {
    // A line of at most one step (most pieces of a large drawing's curves in a small picture)
    // is its two end pixels.
    if (std::max(dx, -dy) <= 1) {
      pixels_[static_cast<std::size_t>(y) * width_ + x] = index;
      pixels_[static_cast<std::size_t>(y1) * width_ + x1] = index;
      return;
    }
    StepInside(x, y, dx, -dy, sx, sy, index);
    return;
  }
  int error = dx + dy;
  for (;;) {
    Set(x, y, index);
    if (x == x1 && y == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x += sx;
    if (twice <= dx) error += dx, y += sy;
  }
}

void IndexedRaster::StepInside(int x, int y, int dx, int dy, int sx, int sy, std::uint8_t index) {
  // Bresenham's rule moves along the longer axis at every step and, after step j of `longer`,
  // stands floor((2 j shorter + longer) / (2 longer)) pixels along the shorter one. That is
  // j shorter / longer + 1/2 in 32.32 fixed point with the step rounded up: after fewer than
  // kMostExactSteps steps it has grown by less than the least distance, 1 / (2 longer), of
  // any other such value to the integer above it, so every floor is exact. Each pixel is
  // found from j alone, without the error's chain of compares from one pixel to the next.
  const bool along_x = dx >= dy;
  const int longer = along_x ? dx : dy, shorter = along_x ? dy : dx;
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(sy) * width_;
  const std::ptrdiff_t long_step = along_x ? sx : row, short_step = along_x ? row : sx;
  constexpr int kFractionBits = 32;
  const std::uint64_t slope =
      longer == 0 ? 0
                  : ((static_cast<std::uint64_t>(shorter) << kFractionBits) + static_cast<std::uint64_t>(longer) - 1) /
                        static_cast<std::uint64_t>(longer);
  std::uint64_t along = std::uint64_t{1} << (kFractionBits - 1);
  std::uint8_t* first = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ + x;
  for (int j = 0; j <= longer; ++j, along += slope)
    first[j * long_step + static_cast<std::ptrdiff_t>(along >> kFractionBits) * short_step] = index;
}

void IndexedRaster::Fill(std::span<const std::vector<ViewPoint>> loops, std::uint8_t index) {
  double lo = height_, hi = 0;
  for (const std::vector<ViewPoint>& loop : loops)
    for (const ViewPoint& p : loop) {
      if (!(std::isfinite(p.x) && std::isfinite(p.y))) return;
      lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    }
  lo = std::clamp(std::floor(lo), 0.0, static_cast<double>(height_));
  hi = std::clamp(std::ceil(hi), 0.0, static_cast<double>(height_ - 1));
  const int first = static_cast<int>(lo), last = static_cast<int>(hi);
  for (int row = first; row <= last; ++row) {
    const double y = row + 0.5;
    crossings_.clear();
    for (const std::vector<ViewPoint>& loop : loops)
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const ViewPoint& p = loop[i];
        const ViewPoint& q = loop[(i + 1) % loop.size()];
        if ((p.y <= y) != (q.y <= y)) crossings_.push_back(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
      }
    std::sort(crossings_.begin(), crossings_.end());
    for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2) {
      // The pixels whose centres lie between the two crossings.
      const double from = std::clamp(std::ceil(crossings_[i] - 0.5), 0.0, static_cast<double>(width_));
      const double to = std::clamp(std::floor(crossings_[i + 1] - 0.5), -1.0, width_ - 1.0);
      for (int x = static_cast<int>(from); x <= static_cast<int>(to); ++x) Set(x, row, index);
    }
  }
}

}  // namespace vx::drawing

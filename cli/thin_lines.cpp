#include "cli/thin_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "drawing/render/raster.h"

namespace vx::cli {

namespace {

using drawing::ViewPoint;

// Share of a pixel a round dot one pixel across covers (pi / 4).
constexpr double kDotCoverage = 0.785398163;
// Lines are clipped to the image grown by this many pixels, so that their ends stay exact.
constexpr double kClipMargin = 2;

double Fraction(double v) { return v - std::floor(v); }

// A pixel 0x00RRGGBB blended towards `source` (the same form) by alpha / 256.
inline std::uint32_t Blend(std::uint32_t pixel, std::uint32_t source, std::uint32_t alpha) {
  const std::uint32_t rb = ((source & 0xFF00FFu) * alpha + (pixel & 0xFF00FFu) * (256 - alpha)) >> 8;
  const std::uint32_t g = ((source & 0x00FF00u) * alpha + (pixel & 0x00FF00u) * (256 - alpha)) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// The document's RGB (red in the low byte) as an image pixel (red in the third byte).
inline std::uint32_t PixelOf(std::int32_t rgb) {
  const auto v = static_cast<std::uint32_t>(rgb);
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

inline std::uint32_t AlphaOf(double coverage) {
  return coverage >= 1 ? 256u : coverage > 0 ? static_cast<std::uint32_t>(coverage * 256) : 0u;
}

}  // namespace

void PixelCanvas::Plot(int x, int y, double coverage, std::int32_t rgb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::uint32_t alpha = AlphaOf(coverage);
  if (alpha == 0) return;
  std::uint8_t* at = data_ + static_cast<std::ptrdiff_t>(y) * stride_ + static_cast<std::ptrdiff_t>(x) * 4;
  std::uint32_t pixel;
  std::memcpy(&pixel, at, sizeof pixel);
  pixel = Blend(pixel, PixelOf(rgb), alpha);
  std::memcpy(at, &pixel, sizeof pixel);
}

void PixelCanvas::Dot(ViewPoint p, std::int32_t rgb) {
  // Spread over the four pixels whose centres surround the dot.
  const double x = p.x - 0.5, y = p.y - 0.5;
  if (!(x > -2 && y > -2 && x < width_ + 1 && y < height_ + 1)) return;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  Plot(ix, iy, kDotCoverage * (1 - fx) * (1 - fy), rgb);
  Plot(ix + 1, iy, kDotCoverage * fx * (1 - fy), rgb);
  Plot(ix, iy + 1, kDotCoverage * (1 - fx) * fy, rgb);
  Plot(ix + 1, iy + 1, kDotCoverage * fx * fy, rgb);
}

// Xiaolin Wu's line: along the major axis one step a pixel, the coverage split between the two
// pixels across it; scaled by the line's length a step so that slanted lines are as dark as
// straight ones, and partial at the two ends.
void PixelCanvas::Line(ViewPoint a, ViewPoint b, std::int32_t rgb) {
  if (!drawing::ClipSegment(a, b, -kClipMargin, -kClipMargin, width_ + kClipMargin, height_ + kClipMargin)) return;
  // Pixel centres on whole numbers.
  const double x0 = a.x - 0.5, y0 = a.y - 0.5, x1 = b.x - 0.5, y1 = b.y - 0.5;
  if (std::fabs(y1 - y0) > std::fabs(x1 - x0)) Steps<true>(y0, x0, y1, x1, rgb);
  else Steps<false>(x0, y0, x1, y1, rgb);
}

template <bool steep>
void PixelCanvas::Steps(double x0, double y0, double x1, double y1, std::int32_t rgb) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double dx = x1 - x0, dy = y1 - y0;
  if (dx < 1e-9) {
    Dot(steep ? ViewPoint{y1 + 0.5, x1 + 0.5} : ViewPoint{x1 + 0.5, y1 + 0.5}, rgb);
    return;
  }
  const double gradient = dy / dx;
  const double weight = std::sqrt(1 + gradient * gradient);
  const std::uint32_t source = PixelOf(rgb);
  const int minor_limit = steep ? width_ : height_;
  const int major_limit = steep ? height_ : width_;
  // Blends the line's colour over the pixel at (major, minor) by alpha / 256.
  auto blend = [&](int major, int minor, std::uint32_t alpha) {
    if (minor < 0 || minor >= minor_limit || major < 0 || major >= major_limit || alpha == 0) return;
    const int x = steep ? minor : major, y = steep ? major : minor;
    std::uint8_t* at = data_ + static_cast<std::ptrdiff_t>(y) * stride_ + static_cast<std::ptrdiff_t>(x) * 4;
    std::uint32_t pixel;
    std::memcpy(&pixel, at, sizeof pixel);
    pixel = Blend(pixel, source, alpha);
    std::memcpy(at, &pixel, sizeof pixel);
  };
  // One step at the ends: the coverage split across the minor axis, times `share`.
  auto end_step = [&](int major, double minor, double share) {
    const int m = static_cast<int>(std::floor(minor));
    const double f = minor - m;
    blend(major, m, AlphaOf((1 - f) * share * weight));
    blend(major, m + 1, AlphaOf(f * share * weight));
  };
  const double first = std::round(x0), last = std::round(x1);
  if (first == last) {
    // A line shorter than a pixel: one step with its length as the share.
    end_step(static_cast<int>(first), y0 + gradient * (first - x0), dx);
    return;
  }
  // The two ends cover the part of their pixel the line reaches into.
  end_step(static_cast<int>(first), y0 + gradient * (first - x0), 1 - Fraction(x0 + 0.5));
  end_step(static_cast<int>(last), y0 + gradient * (last - x0), Fraction(x1 + 0.5));
  // The steps between, the hot loop of a picture of many lines: the minor coordinate is kept
  // in 1/65536 of a pixel (so that the rounding of the step adds up to a hundredth of a pixel
  // at most over the longest line), lifted to stay positive within the clipped range.
  constexpr int kShift = 16;
  constexpr std::uint32_t kOne = 1u << kShift;
  constexpr int kLift = 8;  // pixels added to the minor coordinate, taken off again below
  int major = std::max(static_cast<int>(first) + 1, 0);
  const int end = std::min(static_cast<int>(last), major_limit);
  if (major >= end) return;
  auto fixed = static_cast<std::int64_t>(std::llround((y0 + gradient * (major - x0) + kLift) * kOne));
  const auto step = static_cast<std::int64_t>(std::llround(gradient * kOne));
  const std::uint32_t full = AlphaOf(weight);  // the coverage of a whole pixel, as alpha
  for (; major < end; ++major, fixed += step) {
    const int m = static_cast<int>(fixed >> kShift) - kLift;
    const auto f = static_cast<std::uint32_t>(fixed & (kOne - 1));
    // Coverage (1 - f) and f of the two pixels, times the weight, as alphas up to 256.
    blend(major, m, std::min<std::uint32_t>(((kOne - f) * full) >> kShift, 256));
    blend(major, m + 1, std::min<std::uint32_t>((f * full) >> kShift, 256));
  }
}

}  // namespace vx::cli

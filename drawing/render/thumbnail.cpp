#include "drawing/render/thumbnail.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/aci.h"
#include "drawing/render/hatch.h"
#include "drawing/render/raster.h"
#include "drawing/render/walk.h"

namespace vx::drawing {

namespace {

constexpr std::uint8_t kBackgroundIndex = 0;
constexpr std::uint8_t kForegroundIndex = 7;
constexpr std::int32_t kBackgroundRgb = kRgbBlack;
// The drawing fills the picture but for this share of its size at each side.
constexpr double kMargin = 0.05;
// Curves are flattened to half a pixel; hatch lines closer than this are drawn as a solid fill.
constexpr double kTolerancePixels = 0.5;
constexpr double kClosestHatchPixels = 3;
// The inserts of a drawing place at most this many parts in its preview (a picture this small
// shows no more), so that a hostile insert costs a save little time.
constexpr ExpansionLimits kThumbnailExpansion{kMaxBlockDepth, 100'000, 400'000, kMaxExpandedEntities};

struct Frame {
  double scale = 1, x0 = 0, y0 = 0;  // pixel = (p - origin) * scale + offset
  double dx = 0, dy = 0;
  ViewPoint ToPixel(const ViewPoint& p) const { return {(p.x - x0) * scale + dx, (p.y - y0) * scale + dy}; }
};

// How far a flattened point may stray from the exact curve's box by rounding: relative to the
// coordinates in drawing units (the conic's points are sums of a few products), and in pixels
// (mapping a point into the picture). Both far above the few units in the last place they are.
constexpr double kRoundingRelative = 1e-12, kRoundingPixels = 1e-6;
// Pictures are far smaller than this many pixels; a box beyond it is not looked at closer.
constexpr double kFarPixels = 1e6;

// Whether every point the path flattens into lies in one pixel of the picture: the box of its
// ends and of its arcs' whole ellipses (centre +- |u| + |v| along each axis), widened by the
// roundings above. Then `pixel` is in that pixel, and drawing it there shows the path exactly
// as drawing its pieces would (each piece starts and ends in that pixel, and the raster's
// clipping keeps a piece within its ends' box). Most entities of a large drawing are this
// small in its preview.
bool InOnePixel(const Path& path, const Frame& f, ViewPoint& pixel) {
  double min_x = path.start.x, max_x = min_x, min_y = path.start.y, max_y = min_y;
  const auto add = [&](double x, double y) {
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  };
  for (const PathSegment& s : path.segments) {
    if (s.arc) {
      const Conic& c = s.conic;
      const double rx = std::fabs(c.u.x) + std::fabs(c.v.x), ry = std::fabs(c.u.y) + std::fabs(c.v.y);
      add(c.center.x - rx, c.center.y - ry);
      add(c.center.x + rx, c.center.y + ry);
    }
    const ViewPoint end = s.End();
    add(end.x, end.y);
  }
  const double wx = kRoundingRelative * std::max(std::fabs(min_x), std::fabs(max_x));
  const double wy = kRoundingRelative * std::max(std::fabs(min_y), std::fabs(max_y));
  const ViewPoint lo = f.ToPixel({min_x - wx, min_y - wy});
  const ViewPoint hi = f.ToPixel({max_x + wx, max_y + wy});
  const auto near = [](double v) { return std::fabs(v) < kFarPixels; };
  if (!(near(lo.x) && near(lo.y) && near(hi.x) && near(hi.y))) return false;
  if (std::floor(lo.x - kRoundingPixels) != std::floor(hi.x + kRoundingPixels) ||
      std::floor(lo.y - kRoundingPixels) != std::floor(hi.y + kRoundingPixels))
    return false;
  pixel = lo;
  return true;
}

class ThumbnailSink : public ShapeSink {
 public:
  ThumbnailSink(IndexedRaster& raster, const Frame& frame) : raster_(raster), frame_(frame) {}

  void Outline(const Path& path, const OutlineLook& look) override {
    const std::uint8_t index = IndexOf(look.rgb);
    // A single straight segment is as cheap to draw as to measure.
    const bool one_line = path.segments.size() == 1 && !path.segments.front().arc;
    ViewPoint pixel;
    if (!one_line && InOnePixel(path, frame_, pixel)) {
      raster_.Line(pixel, pixel, index);
      return;
    }
    points_.clear();
    FlattenPath(path, kTolerancePixels / frame_.scale, points_);
    for (ViewPoint& p : points_) p = frame_.ToPixel(p);
    if (points_.size() == 1) raster_.Line(points_[0], points_[0], index);
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) raster_.Line(points_[i], points_[i + 1], index);
    if (path.closed && points_.size() > 2) raster_.Line(points_.back(), points_.front(), index);
  }

  void Area(std::span<const Path> loops, const AreaLook& look) override {
    loops_.resize(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
      loops_[i].clear();
      FlattenPath(loops[i], kTolerancePixels / frame_.scale, loops_[i]);
      for (ViewPoint& p : loops_[i]) p = frame_.ToPixel(p);
    }
    const std::uint8_t index = IndexOf(look.rgb);
    const double spacing = look.spacing * frame_.scale;
    if (look.solid || !(spacing >= kClosestHatchPixels)) {
      raster_.Fill(loops_, index);
      return;
    }
    // The pattern's lines, clipped to the area, in pixels.
    points_.clear();
    ranges_.clear();
    for (const std::vector<ViewPoint>& loop : loops_) {
      ranges_.push_back({static_cast<std::uint32_t>(points_.size()), static_cast<std::uint32_t>(loop.size())});
      points_.insert(points_.end(), loop.begin(), loop.end());
    }
    for (double family : FamiliesOf(look.pattern).angles_degrees) {
      segments_.clear();
      ClipHatchLines(points_, ranges_, family + look.angle_degrees, spacing, segments_);
      for (std::size_t i = 0; i + 1 < segments_.size(); i += 2) raster_.Line(segments_[i], segments_[i + 1], index);
    }
  }

  // A text as a line through the middle of its run, from its start to its end.
  void Text(const TextShape& text, const OutlineLook& look) override {
    const TextFrame& f = text.frame;
    const ViewPoint a{f.position.x + f.y_axis.x / 2, f.position.y + f.y_axis.y / 2};
    const ViewPoint b{a.x + f.x_axis.x * f.advance, a.y + f.x_axis.y * f.advance};
    raster_.Line(frame_.ToPixel(a), frame_.ToPixel(b), IndexOf(look.rgb));
  }

 private:
  // The standard colour of an RGB colour; the last few answers are kept (a drawing uses few).
  std::uint8_t IndexOf(std::int32_t rgb) {
    // Fibonacci hashing: the top bits of the colour times 2^32 / phi pick its place.
    constexpr std::uint32_t kGolden = 2654435769u;
    const std::uint32_t slot = (static_cast<std::uint32_t>(rgb) * kGolden) >> (32 - kRememberedBits);
    Remembered& r = remembered_[slot];
    if (r.rgb != rgb) r = {rgb, static_cast<std::uint8_t>(NearestAci(rgb))};
    return r.index;
  }

  IndexedRaster& raster_;
  Frame frame_;
  std::vector<ViewPoint> points_, segments_;
  std::vector<std::vector<ViewPoint>> loops_;
  std::vector<ViewRange> ranges_;
  static constexpr int kRememberedBits = 8;
  static constexpr std::size_t kRemembered = std::size_t{1} << kRememberedBits;
  struct Remembered {
    std::int32_t rgb = -1;  // no colour
    std::uint8_t index = kBackgroundIndex;
  };
  std::array<Remembered, kRemembered> remembered_{};
};

}  // namespace

Thumbnail DrawThumbnail(const Document& doc, const ViewBox& extents) {
  Thumbnail t;
  t.palette = StoredPalette();
  t.palette[kBackgroundIndex] = kBackgroundRgb;
  // Colour 7 shows white on the dark background (the stored palette holds the black of a
  // light one; a picture draws black on black as white, found as white's own index).
  t.palette[kForegroundIndex] = kRgbWhite;
  t.width = kThumbnailWidth;
  const double w = extents.Width(), h = extents.Height();
  const bool drawn = !extents.empty && std::isfinite(w) && std::isfinite(h);
  if (!drawn) {
    t.height = kThumbnailEmptyHeight;
    t.pixels.assign(static_cast<std::size_t>(t.width) * t.height, kBackgroundIndex);
    return t;
  }
  const double shape = w > 0 ? h / w : 1;
  t.height = static_cast<int>(std::clamp(std::round(kThumbnailWidth * shape), double{kThumbnailLowest},
                                         double{kThumbnailHighest}));
  // The drawing's box fitted into the picture within its margins, centred.
  Frame f;
  const double room_x = t.width * (1 - 2 * kMargin), room_y = t.height * (1 - 2 * kMargin);
  f.scale = std::min(w > 0 ? room_x / w : INFINITY, h > 0 ? room_y / h : INFINITY);
  if (!std::isfinite(f.scale)) f.scale = 1;  // a single point
  f.x0 = extents.min_x, f.y0 = extents.min_y;
  f.dx = (t.width - w * f.scale) / 2;
  f.dy = (t.height - h * f.scale) / 2;
  IndexedRaster raster(t.width, t.height, kBackgroundIndex);
  ThumbnailSink sink(raster, f);
  WalkDocument(doc, kBackgroundRgb, sink, kThumbnailExpansion);
  t.pixels = raster.Pixels();
  return t;
}

}  // namespace vx::drawing

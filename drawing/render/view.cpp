/*
 * Turns a document into flat lists of points, polylines, fills, texts and dashes by walking it
 * twice. The first walk, into ExtentsSink, finds the box of the drawing and counts its shapes.
 * That box and the picture size give the units per pixel, which set the flattening tolerance, the
 * closest hatch spacing and the shortest dash period. The second walk, into PrimitiveSink, uses
 * these to fill the lists and records the drawing order. One walk would not do, since the scale is
 * unknown until the whole drawing has been seen.
 */
#include "drawing/render/view.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "drawing/render/hatch.h"
#include "drawing/render/look.h"
#include "drawing/render/text_runs.h"
#include "drawing/render/walk.h"

namespace vx::drawing {

namespace {

// Hatch lines closer than this many pixels are drawn this far apart: denser ones would only
// paint the area grey, at the cost of a line per pixel row.
constexpr double kDensestHatchPixels = 2.0;
// Dash patterns shorter than this many pixels draw solid (they would blur into one).
constexpr double kShortestDashPeriodPixels = 3.0;

// Size of the box of a text line for the extents: its estimated width and its capital height.
void AddTextExtents(std::string_view line, const ViewPoint& p, double height, double rotation, ViewBox& box) {
  // Five characters of height 2 are taken as 5 * 0.8 * 2 = 8 units wide. All four corners are
  // rotated about the baseline start, because a turned text can reach its extremes at any of them.
  double width = static_cast<double>(CharacterCount(line)) * kTextAdvancePerHeight * height;
  double k = std::cos(rotation), s = std::sin(rotation);
  const double corners[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  for (const auto& c : corners) box.Add(p.x + c[0] * k - c[1] * s, p.y + c[0] * s + c[1] * k);
}

// Points an arc segment is guessed to flatten into, for reserving room only.
constexpr std::size_t kGuessedPointsPerArc = 8;

// Extents, and the counts of primitives and points the view will hold (so that its lists are
// allocated once: for large drawings, growing them costs as much as filling them).
class ExtentsSink final : public ShapeSink {
 public:
  void Outline(const Path& path, const OutlineLook&) override {
    AddPathExtents(path, box);
    ++outlines;
    Count(path);
  }
  void Area(std::span<const Path> loops, const AreaLook&) override {
    for (const Path& p : loops) {
      AddPathExtents(p, box);
      Count(p);
    }
    ++areas;
    area_loops += loops.size();
  }
  void Text(std::string_view line, const ViewPoint& p, double height, double rotation, const OutlineLook&) override {
    AddTextExtents(line, p, height, rotation, box);
    ++texts;
  }
  void Count(const Path& p) {
    // One start point plus one per segment, and 8 more for an arc: two lines and an arc reserve 1
    // + 3 + 8 = 12.
    points += 1 + p.segments.size();
    for (const PathSegment& s : p.segments) points += s.arc ? kGuessedPointsPerArc : 0;
  }

  ViewBox box;
  std::size_t outlines = 0, areas = 0, area_loops = 0, texts = 0, points = 0;
};

// Appends each shape to the view's shared lists and refers to its points by index range, so the
// ranges stay right when a list reallocates. The view's tolerance must be set before the walk, as
// flattening reads it.
class PrimitiveSink final : public ShapeSink {
 public:
  PrimitiveSink(const Document& doc, ViewPrimitives& view, double units_per_pixel)
      : doc_(doc), view_(view), units_per_pixel_(units_per_pixel) {}

  void Outline(const Path& path, const OutlineLook& look) override {
    std::uint32_t first = Size(view_.points);
    FlattenPath(path, view_.tolerance, view_.points);
    ViewPolyline line{{first, Size(view_.points) - first}, path.closed, Pen(look)};
    // The size before the push is the index the new polyline gets, so the order entry has to be
    // made first.
    view_.order.push_back({ViewKind::kPolyline, Size(view_.polylines)});
    view_.polylines.push_back(line);
  }

  void Area(std::span<const Path> loops, const AreaLook& look) override {
    ViewFill fill;
    fill.rgb = look.rgb;
    fill.loops.first = Size(view_.loops);
    for (const Path& p : loops) {
      std::uint32_t first = Size(view_.points);
      FlattenPath(p, view_.tolerance, view_.points);
      view_.loops.push_back({first, Size(view_.points) - first});
    }
    fill.loops.count = Size(view_.loops) - fill.loops.first;
    const HatchFamilies& families = FamiliesOf(look.pattern);
    // A pattern without line families has nothing to hatch with, so the area is filled solid.
    fill.solid = look.solid || families.angles_degrees.empty();
    if (!fill.solid) {
      // At 0.5 units per pixel the lines are at least 2 * 0.5 = 1 unit apart, even if the look
      // asks for less.
      double spacing = std::max(look.spacing, kDensestHatchPixels * units_per_pixel_);
      std::span<const ViewRange> own(view_.loops.data() + fill.loops.first, fill.loops.count);
      // Segments collect in a buffer of their own, because clipping reads the loops' points from
      // view_.points while it runs. They are appended once all angles are done, which also keeps
      // them in one contiguous range.
      segments_.clear();
      for (double angle : families.angles_degrees)
        ClipHatchLines(view_.points, own, look.angle_degrees + angle, spacing, segments_);
      fill.hatch.first = Size(view_.points);
      view_.points.insert(view_.points.end(), segments_.begin(), segments_.end());
      fill.hatch.count = Size(view_.points) - fill.hatch.first;
    }
    view_.order.push_back({ViewKind::kFill, Size(view_.fills)});
    view_.fills.push_back(fill);
  }

  void Text(std::string_view line, const ViewPoint& p, double height, double rotation,
            const OutlineLook& look) override {
    view_.order.push_back({ViewKind::kText, Size(view_.texts)});
    view_.texts.push_back(ViewText{std::string(line), p, height, rotation, Pen(look)});
  }

 private:
  template <class V>
  static std::uint32_t Size(const V& v) {
    return static_cast<std::uint32_t>(v.size());
  }

  // Finds the dash index for a look, working out each line style once per view. Index 0 is the
  // solid entry the view starts with, and it is cached too for styles that come out solid.
  // Different styles with equal patterns share one entry.
  ViewPen Pen(const OutlineLook& look) {
    ViewPen pen{look.rgb, look.pen_width, 0};
    if (look.line_style == 0) return pen;
    auto known = dash_of_style_.find(look.line_style);
    if (known != dash_of_style_.end()) {
      pen.dash = known->second;
      return pen;
    }
    ViewDash dash = DashOf(doc_, look.line_style, kShortestDashPeriodPixels * units_per_pixel_);
    std::uint32_t index = 0;
    if (!dash.lengths.empty()) {
      auto same = std::find(view_.dashes.begin(), view_.dashes.end(), dash);
      // If nothing matched, this is the list's current size, which is the position the push below
      // fills.
      index = static_cast<std::uint32_t>(same - view_.dashes.begin());
      if (same == view_.dashes.end()) view_.dashes.push_back(dash);
    }
    dash_of_style_[look.line_style] = index;
    pen.dash = index;
    return pen;
  }

  const Document& doc_;
  ViewPrimitives& view_;
  double units_per_pixel_;
  std::map<std::int32_t, std::uint32_t> dash_of_style_;
  std::vector<ViewPoint> segments_;
};

}  // namespace

ViewTransform ViewPrimitives::Fit() const {
  return FitView(extents, PixelRect{0, 0, static_cast<double>(width), static_cast<double>(height)});
}

ViewBox DrawingExtents(const Document& doc) {
  ExtentsSink sink;
  // ExtentsSink ignores the looks it is handed, so colours resolved against this white are not
  // kept.
  WalkDocument(doc, kRgbWhite, sink);
  return sink.box;
}

ViewPrimitives MakeView(const Document& doc, const ViewOptions& options) {
  ViewPrimitives view;
  // At least one pixel each way, so that the zoom is not fitted to an empty picture.
  view.width = std::max(options.width, 1);
  view.height = std::max(options.height, 1);
  view.background = options.background & 0xFFFFFF;
  ExtentsSink extents;
  WalkDocument(doc, view.background, extents);
  view.extents = extents.box;
  view.polylines.reserve(extents.outlines);
  view.fills.reserve(extents.areas);
  view.loops.reserve(extents.area_loops);
  view.texts.reserve(extents.texts);
  view.order.reserve(extents.outlines + extents.areas + extents.texts);
  view.points.reserve(extents.points);
  // Fit() reads the extents, width and height, so all three must be set by now.
  double units_per_pixel = view.Fit().UnitsPerPixel();
  // Zero, negative and NaN tolerances fall back to the default of 0.1 pixel, which at 0.5 units
  // per pixel is 0.05 units.
  double tolerance_pixels = options.tolerance_pixels > 0 ? options.tolerance_pixels : ViewOptions{}.tolerance_pixels;
  view.tolerance = tolerance_pixels * units_per_pixel;
  PrimitiveSink sink(doc, view, units_per_pixel);
  WalkDocument(doc, view.background, sink);
  return view;
}

}  // namespace vx::drawing

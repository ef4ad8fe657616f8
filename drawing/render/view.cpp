#include "drawing/render/view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include "drawing/render/gradient.h"
#include "drawing/render/hatch.h"
#include "drawing/render/layout_walk.h"
#include "drawing/render/linetype_texts.h"
#include "drawing/render/look.h"
#include "drawing/render/text_metrics.h"
#include "drawing/render/text_runs.h"
#include "drawing/render/walk.h"

namespace vx::drawing {

namespace {

// Hatch lines closer than this many pixels are drawn this far apart: denser ones would only
// paint the area grey, at the cost of a line per pixel row.
constexpr double kDensestHatchPixels = 2.0;
// Dash patterns shorter than this many pixels draw solid (they would blur into one).
constexpr double kShortestDashPeriodPixels = 3.0;
// Dashes shorter than this many pixels draw as dots (drawn at their length they leave no ink).
constexpr double kShortestDashPixels = 1.0;

// The box of a run of text for the extents: its advance along the baseline, from the depth of
// descenders to the capital height.
void AddTextExtents(const TextFrame& t, ViewBox& box) {
  const double xs[2] = {0, t.advance}, ys[2] = {-DescenderPerCap(), 1};
  for (double x : xs)
    for (double y : ys)
      box.Add(t.position.x + x * t.x_axis.x + y * t.y_axis.x, t.position.y + x * t.x_axis.y + y * t.y_axis.y);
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
  void Text(const TextShape& t, const OutlineLook&) override {
    AddTextExtents(t.frame, box);
    ++texts;
  }
  void Count(const Path& p) {
    points += 1 + p.segments.size();
    for (const PathSegment& s : p.segments) points += s.arc ? kGuessedPointsPerArc : 0;
  }

  ViewBox box;
  std::size_t outlines = 0, areas = 0, area_loops = 0, texts = 0, points = 0;
};

// Turns the shapes of the walk into primitives for a back end: flattens paths, clips hatch
// lines, finds the dash pattern of each line style once, and cleans texts.
class Streamer final : public ShapeSink {
 public:
  Streamer(const Document& doc, const ViewFrame& frame, ViewSink& sink)
      : doc_(doc), frame_(frame), sink_(sink), units_per_pixel_(frame.fit.UnitsPerPixel()) {}

  void Outline(const Path& path, const OutlineLook& look) override {
    points_.clear();
    FlattenPath(path, frame_.tolerance, points_);
    ViewPen pen = Pen(look);
    // A line shorter than one period of its pattern is drawn solid, as CAD programs draw it:
    // a pattern that starts with a gap, or is mostly gaps, would otherwise leave it out.
    if (pen.dash != 0 && Length(points_, path.closed) < Period(dashes_[pen.dash])) pen.dash = 0;
    sink_.Polyline(points_, path.closed, pen, dashes_[pen.dash]);
    if (pen.dash != 0) LinetypeTexts(path.closed, look, pen);
  }

  void Area(std::span<const Path> loops, const AreaLook& look) override {
    points_.clear();
    loops_.clear();
    for (const Path& p : loops) {
      auto first = static_cast<std::uint32_t>(points_.size());
      FlattenPath(p, frame_.tolerance, points_);
      loops_.push_back({first, static_cast<std::uint32_t>(points_.size()) - first});
    }
    if (look.gradient) {
      const AreaGradient& g = *look.gradient;
      sink_.Gradient(points_, loops_, MakeGradient(g.name, g.angle, g.shift, g.first, g.second, points_));
      return;
    }
    const HatchFamilies& families = FamiliesOf(look.pattern);
    bool solid = look.solid || (families.angles_degrees.empty() && look.lines.empty());
    segments_.clear();
    if (!solid && !look.lines.empty()) {
      const HatchDensity density{kDensestHatchPixels * units_per_pixel_, kShortestDashPeriodPixels * units_per_pixel_,
                                 units_per_pixel_};
      for (const HatchPatternLine& line : look.lines) {
        const HatchLineFamily family{line.angle, {line.base.x, line.base.y}, {line.offset.x, line.offset.y}, line.dashes};
        ClipPatternLines(points_, loops_, family, density, segments_);
      }
    } else if (!solid) {
      double spacing = std::max(look.spacing, kDensestHatchPixels * units_per_pixel_);
      for (double angle : families.angles_degrees)
        ClipHatchLines(points_, loops_, look.angle_degrees + angle, spacing, segments_);
    }
    sink_.Fill(points_, loops_, segments_, look.rgb, solid);
  }

  double Tolerance() const override { return frame_.tolerance; }

  // The part of an endless line inside the picture (and a margin as wide as the widest pen).
  void Endless(const ViewPoint& base, const ViewPoint& direction, bool ray, const OutlineLook& look) override {
    const ViewTransform& fit = frame_.fit;
    const double margin = kWidestPenPixels;
    const double x0 = (-margin - fit.offset_x) / fit.scale, x1 = (frame_.width + margin - fit.offset_x) / fit.scale;
    const double y0 = (fit.offset_y - frame_.height - margin) / fit.scale, y1 = (fit.offset_y + margin) / fit.scale;
    double lo = ray ? 0 : -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    // Liang and Barsky: the parameters along the line where it is inside each pair of sides.
    const double starts[2] = {base.x, base.y}, steps[2] = {direction.x, direction.y};
    const double mins[2] = {x0, y0}, maxs[2] = {x1, y1};
    for (int axis = 0; axis < 2; ++axis) {
      if (steps[axis] == 0) {
        if (starts[axis] < mins[axis] || starts[axis] > maxs[axis]) return;
        continue;
      }
      double a = (mins[axis] - starts[axis]) / steps[axis], b = (maxs[axis] - starts[axis]) / steps[axis];
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    }
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    points_.clear();
    points_.push_back({base.x + direction.x * lo, base.y + direction.y * lo});
    points_.push_back({base.x + direction.x * hi, base.y + direction.y * hi});
    ViewPen pen = Pen(look);
    sink_.Polyline(points_, false, pen, dashes_[pen.dash]);
  }

  void Text(const TextShape& t, const OutlineLook& look) override {
    text_.text.clear();
    AppendShowable(t.text, text_.text);
    if (text_.text.empty()) return;
    static_cast<TextFrame&>(text_) = t.frame;
    if (t.face != nullptr) text_.face = *t.face;
    else text_.face = TextFace{};
    text_.pen = Pen(look);
    sink_.Text(text_);
  }

 private:
  static double Length(std::span<const ViewPoint> pts, bool closed) {
    double length = 0;
    for (std::size_t k = 1; k < pts.size(); ++k) length += std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
    if (closed && pts.size() > 2) length += std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y);
    return length;
  }
  static double Period(const ViewDash& dash) {
    double period = 0;
    for (double d : dash.lengths) period += d;
    return period;
  }

  // The texts of a complex linetype along the line just drawn with its dashes (points_), in
  // the line's colour; none smaller than a pixel, and none outside the picture (a line far
  // longer than the picture would otherwise give texts without number that nobody sees).
  void LinetypeTexts(bool closed, const OutlineLook& look, const ViewPen& pen) {
    if (look.line_style < kFirstFileLineStyle) return;
    const auto i = static_cast<std::size_t>(look.line_style - kFirstFileLineStyle);
    if (i >= doc_.linetypes.size() || doc_.linetypes[i].elements.empty()) return;
    const ViewTransform& fit = frame_.fit;
    PlaceLinetypeTexts(points_, closed, doc_.linetypes[i], LinetypeScale(doc_) * look.linetype_scale,
                       [&](const TextFrame& frame, std::string_view text) {
                         const double height = frame.Height();
                         if (height < units_per_pixel_) return;
                         text_.text.clear();
                         AppendShowable(text, text_.text);
                         if (text_.text.empty()) return;
                         static_cast<TextFrame&>(text_) = frame;
                         text_.advance = AdvanceOf(text_.text);
                         // Every glyph lies within the advance plus a height of the text's start.
                         const double reach = (text_.advance + 1) * height * fit.scale;
                         const double x = fit.PixelX(frame.position.x), y = fit.PixelY(frame.position.y);
                         if (!(x + reach >= 0 && x - reach <= frame_.width && y + reach >= 0 && y - reach <= frame_.height))
                           return;
                         text_.pen = pen;
                         text_.pen.dash = 0;
                         sink_.Text(text_);
                       });
  }

  ViewPen Pen(const OutlineLook& look) {
    ViewPen pen{look.rgb, look.pen_width, 0};
    if (look.line_style == 0) return pen;
    const std::pair<std::int32_t, double> key{look.line_style, look.linetype_scale};
    auto known = dash_of_style_.find(key);
    if (known != dash_of_style_.end()) {
      pen.dash = known->second;
      return pen;
    }
    ViewDash dash = DashOf(doc_, look.line_style, kShortestDashPeriodPixels * units_per_pixel_, look.linetype_scale,
                           kShortestDashPixels * units_per_pixel_);
    std::uint32_t index = 0;
    if (!dash.lengths.empty()) {
      auto same = std::find(dashes_.begin(), dashes_.end(), dash);
      index = static_cast<std::uint32_t>(same - dashes_.begin());
      if (same == dashes_.end()) dashes_.push_back(dash);
    }
    dash_of_style_[key] = index;
    pen.dash = index;
    return pen;
  }

  const Document& doc_;
  const ViewFrame& frame_;
  ViewSink& sink_;
  double units_per_pixel_;
  std::map<std::pair<std::int32_t, double>, std::uint32_t> dash_of_style_;  // by style and entity scale
  std::vector<ViewDash> dashes_{ViewDash{}};  // entry 0: solid
  // Scratch lists, reused for every primitive.
  std::vector<ViewPoint> points_, segments_;
  std::vector<ViewRange> loops_;
  ViewText text_;
};

// Keeps every primitive of a view: the view held whole.
class Collector final : public ViewSink {
 public:
  explicit Collector(ViewPrimitives& view) : view_(view) {}

  void Begin(const ViewFrame& frame) override {
    view_.extents = frame.extents;
    view_.tolerance = frame.tolerance;
  }

  void Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen, const ViewDash& dash) override {
    if (pen.dash >= view_.dashes.size()) view_.dashes.resize(pen.dash + 1);
    view_.dashes[pen.dash] = dash;
    ViewPolyline line{Append(points), closed, pen};
    view_.order.push_back({ViewKind::kPolyline, Size(view_.polylines)});
    view_.polylines.push_back(line);
  }

  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> hatch,
            std::int32_t rgb, bool solid) override {
    ViewFill fill;
    fill.rgb = rgb;
    fill.solid = solid;
    fill.loops.first = Size(view_.loops);
    for (const ViewRange& r : loops) view_.loops.push_back(Append(points.subspan(r.first, r.count)));
    fill.loops.count = Size(view_.loops) - fill.loops.first;
    fill.hatch = Append(hatch);
    view_.order.push_back({ViewKind::kFill, Size(view_.fills)});
    view_.fills.push_back(fill);
  }

  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                const ViewGradient& gradient) override {
    Fill(points, loops, {}, GradientColorAt(gradient, 0.5), true);
    view_.fills.back().gradient = Size(view_.gradients);
    view_.gradients.push_back(gradient);
  }

  void Text(const ViewText& text) override {
    view_.order.push_back({ViewKind::kText, Size(view_.texts)});
    view_.texts.push_back(text);
  }

 private:
  template <class V>
  static std::uint32_t Size(const V& v) {
    return static_cast<std::uint32_t>(v.size());
  }
  ViewRange Append(std::span<const ViewPoint> points) {
    ViewRange r{Size(view_.points), static_cast<std::uint32_t>(points.size())};
    view_.points.insert(view_.points.end(), points.begin(), points.end());
    return r;
  }

  ViewPrimitives& view_;
};

// Collects the primitives of a view and hands them over whenever `batch_items` are held.
class Batcher final : public ViewSink {
 public:
  Batcher(std::size_t batch_items, const std::function<void(const ViewFrame&)>& begin,
          const std::function<void(ViewPrimitives&)>& batch)
      : batch_items_(std::max<std::size_t>(batch_items, 1)), begin_(begin), batch_(batch), collector_(view_) {}

  void Begin(const ViewFrame& frame) override {
    collector_.Begin(frame);
    begin_(frame);
  }
  void Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen, const ViewDash& dash) override {
    collector_.Polyline(points, closed, pen, dash);
    Flush(false);
  }
  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> hatch,
            std::int32_t rgb, bool solid) override {
    collector_.Fill(points, loops, hatch, rgb, solid);
    Flush(false);
  }
  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                const ViewGradient& gradient) override {
    collector_.Gradient(points, loops, gradient);
    Flush(false);
  }
  void Text(const ViewText& text) override {
    collector_.Text(text);
    Flush(false);
  }
  void End() override { Flush(true); }

 private:
  void Flush(bool last) {
    if (view_.order.empty() || (!last && view_.order.size() < batch_items_)) return;
    batch_(view_);
    view_.points.clear();
    view_.loops.clear();
    view_.polylines.clear();
    view_.fills.clear();
    view_.texts.clear();
    view_.gradients.clear();
    view_.order.clear();
    view_.dashes.assign(1, ViewDash{});
  }

  std::size_t batch_items_;
  const std::function<void(const ViewFrame&)>& begin_;
  const std::function<void(ViewPrimitives&)>& batch_;
  ViewPrimitives view_;
  Collector collector_;
};

// Drawings of this many entities or more have their extents found on several threads, each
// walking a share of the entities (their boxes joined are the box of the whole); up to this
// many threads.
constexpr std::size_t kSharedExtentsEntities = 50'000;
constexpr unsigned kMostExtentsThreads = 8;

// The extents of the document's view. A drawing whose inserts expand is walked whole, as the
// caps of the expansion count over the whole walk.
ViewBox ViewExtents(const Document& doc, std::int32_t background) {
  const std::size_t n = doc.entities.size();
  const unsigned threads = std::min(std::thread::hardware_concurrency(), kMostExtentsThreads);
  if (n >= kSharedExtentsEntities && threads > 1) {
    std::vector<ExtentsSink> sinks(threads);
    std::unique_ptr<bool[]> expanded(new bool[threads]());
    std::unique_ptr<bool[]> failed(new bool[threads]());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        try {
          WalkEntities(doc, n * t / threads, n * (t + 1) / threads, background, sinks[t], expanded[t]);
        } catch (...) {
          failed[t] = true;
        }
      });
    for (std::thread& t : pool) t.join();
    bool whole = true;
    ViewBox box;
    for (unsigned t = 0; t < threads; ++t) {
      whole = whole && !expanded[t] && !failed[t];
      box.Add(sinks[t].box);
    }
    if (whole) return box;
  }
  ExtentsSink extents;
  WalkDocument(doc, background, extents);
  return extents.box;
}

ViewFrame FrameOf(const ViewBox& extents, const ViewOptions& options) {
  ViewFrame frame;
  frame.width = std::max(options.width, 1);
  frame.height = std::max(options.height, 1);
  frame.background = options.background & 0xFFFFFF;
  frame.extents = options.window.empty ? extents : options.window;
  const PixelRect rect{0, 0, static_cast<double>(frame.width), static_cast<double>(frame.height)};
  frame.fit = options.window.empty ? FitView(extents, rect) : FitWindow(options.window, rect);
  double tolerance_pixels = options.tolerance_pixels > 0 ? options.tolerance_pixels : ViewOptions{}.tolerance_pixels;
  frame.tolerance = tolerance_pixels * frame.fit.UnitsPerPixel();
  return frame;
}

}  // namespace

void ViewSink::Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                        const ViewGradient& gradient) {
  Fill(points, loops, {}, GradientColorAt(gradient, 0.5), true);
}

ViewTransform ViewPrimitives::Fit() const {
  return FitView(extents, PixelRect{0, 0, static_cast<double>(width), static_cast<double>(height)});
}

ViewBox DrawingExtents(const Document& doc) { return ViewExtents(doc, kRgbWhite); }

namespace {

// The walk of what the picture shows: model space, or the layout the options name.
ViewReport WalkShown(const Document& doc, const ViewOptions& options, std::int32_t background, ShapeSink& sink) {
  if (options.layout == nullptr) return WalkDocument(doc, background, sink);
  return WalkLayout(doc, *options.layout, background, sink);
}

// The extents of what the picture shows: a layout's sheet where it has one.
void ShownExtents(const Document& doc, const ViewOptions& options, std::int32_t background, ExtentsSink& extents) {
  WalkShown(doc, options, background, extents);
  if (options.layout == nullptr) return;
  const ViewBox sheet = SheetOf(*options.layout);
  if (!sheet.empty) extents.box = sheet;
}

}  // namespace

ViewReport DrawView(const Document& doc, const ViewOptions& options, ViewSink& sink) {
  ViewBox box{};
  if (options.window.empty) {
    if (options.layout == nullptr) {
      box = ViewExtents(doc, options.background & 0xFFFFFF);
    } else {
      ExtentsSink extents;
      ShownExtents(doc, options, options.background & 0xFFFFFF, extents);
      box = extents.box;
    }
  }
  ViewFrame frame = FrameOf(box, options);
  sink.Begin(frame);
  Streamer streamer(doc, frame, sink);
  ViewReport report = WalkShown(doc, options, frame.background, streamer);
  sink.End();
  return report;
}

ViewPrimitives MakeView(const Document& doc, const ViewOptions& options) {
  ViewPrimitives view;
  view.width = std::max(options.width, 1);
  view.height = std::max(options.height, 1);
  view.background = options.background & 0xFFFFFF;
  // The counts of a first walk size the lists once: for large drawings, growing them costs as
  // much as filling them.
  ExtentsSink extents;
  ShownExtents(doc, options, view.background, extents);
  view.polylines.reserve(extents.outlines);
  view.fills.reserve(extents.areas);
  view.loops.reserve(extents.area_loops);
  view.texts.reserve(extents.texts);
  view.order.reserve(extents.outlines + extents.areas + extents.texts);
  view.points.reserve(extents.points);
  ViewFrame frame = FrameOf(extents.box, options);
  Collector collector(view);
  collector.Begin(frame);
  Streamer streamer(doc, frame, collector);
  view.report = WalkShown(doc, options, frame.background, streamer);
  return view;
}

ViewReport DrawViewInBatches(const Document& doc, const ViewOptions& options, std::size_t batch_items,
                             const std::function<void(const ViewFrame&)>& begin,
                             const std::function<void(ViewPrimitives&)>& batch) {
  Batcher batcher(batch_items, begin, batch);
  return DrawView(doc, options, batcher);
}

void ReplayView(const ViewPrimitives& view, ViewSink& sink) {
  ViewFrame frame;
  frame.width = view.width;
  frame.height = view.height;
  frame.extents = view.extents;
  frame.fit = view.Fit();
  frame.tolerance = view.tolerance;
  frame.background = view.background;
  sink.Begin(frame);
  ReplayPrimitives(view, sink);
  sink.End();
}

void ReplayPrimitives(const ViewPrimitives& view, ViewSink& sink) {
  static const ViewDash kSolid;
  for (const ViewItem& item : view.order) {
    switch (item.kind) {
      case ViewKind::kPolyline: {
        const ViewPolyline& p = view.polylines[item.index];
        const ViewDash& dash = p.pen.dash < view.dashes.size() ? view.dashes[p.pen.dash] : kSolid;
        sink.Polyline(view.PointsOf(p.points), p.closed, p.pen, dash);
        break;
      }
      case ViewKind::kFill: {
        const ViewFill& f = view.fills[item.index];
        // The loops of a fill are ranges of the whole point list.
        std::span<const ViewRange> loops(view.loops.data() + f.loops.first, f.loops.count);
        if (f.gradient < view.gradients.size())
          sink.Gradient(view.points, loops, view.gradients[f.gradient]);
        else
          sink.Fill(view.points, loops, view.PointsOf(f.hatch), f.rgb, f.solid);
        break;
      }
      case ViewKind::kText: sink.Text(view.texts[item.index]); break;
    }
  }
}

}  // namespace vx::drawing

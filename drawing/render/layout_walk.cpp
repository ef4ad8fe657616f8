/*
 * Draws a layout as a picture by sending shapes to one sink in several passes. The layout's own
 * entities go first and straight through; then each usable model viewport walks the document's
 * entities again, with a map from model to paper and a clipping sink put in front of the caller's.
 * The clip rectangle is in paper coordinates, so shapes must be mapped before they are cut. Curves
 * are flattened only for cutting, and the counts of the passes are joined in one report.
 */
#include "drawing/render/layout_walk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text_case.h"

namespace vx::drawing {

namespace {

// Share of the clip rectangle's larger side that flattens curves for a sink without a
// tolerance of its own (the walk for the extents).
constexpr double kClipToleranceShare = 1e-4;

// Points on the sides count as inside; a NaN coordinate does not.
bool Inside(const ViewBox& r, const ViewPoint& p) {
  return p.x >= r.min_x && p.x <= r.max_x && p.y >= r.min_y && p.y <= r.max_y;
}

// The part of the segment a-b inside r (Liang-Barsky): false when none.
bool ClipSegment(const ViewBox& r, ViewPoint& a, ViewPoint& b) {
  // t runs from 0 at a to 1 at b, and each side narrows the kept range t0..t1. With x and y from 0
  // to 10, a (-5, 5) and b (5, 5), the left side gives t = -5 / -10 = 0.5, so (0, 5) to (5, 5)
  // remains.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.min_x, r.max_x - a.x, a.y - r.min_y, r.max_y - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      // Parallel to this side, so there is no t to divide for: the segment is wholly on one side
      // of it.
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are computed before either is stored, since each is measured from the old a.
  const ViewPoint from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
  a = from, b = to;
  return true;
}

// One side of the rectangle clips a polygon (Sutherland-Hodgman).
template <class In>
std::vector<ViewPoint> ClipSide(const std::vector<ViewPoint>& poly, In inside, ViewPoint (*cross)(const ViewPoint&, const ViewPoint&, double), double edge) {
  // Walks the edges including the closing one, keeping inside corners and adding a point where an
  // edge changes sides. Cutting the triangle (0, 0), (10, 0), (0, 10) at x <= 5 gives (0, 0), (5,
  // 0), (5, 5), (0, 10).
  std::vector<ViewPoint> out;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const ViewPoint& a = poly[k];
    const ViewPoint& b = poly[(k + 1) % poly.size()];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) out.push_back(cross(a, b, edge));
  }
  return out;
}

// Needs a.x and b.x to differ, which holds because ClipSide asks only for edges with ends on
// different sides. Returning x itself keeps the new point exactly on the side.
ViewPoint CrossX(const ViewPoint& a, const ViewPoint& b, double x) {
  const double t = (x - a.x) / (b.x - a.x);
  return {x, a.y + t * (b.y - a.y)};
}
ViewPoint CrossY(const ViewPoint& a, const ViewPoint& b, double y) {
  const double t = (y - a.y) / (b.y - a.y);
  return {a.x + t * (b.x - a.x), y};
}

std::vector<ViewPoint> ClipPolygon(std::vector<ViewPoint> poly, const ViewBox& r) {
  poly = ClipSide(poly, [&](const ViewPoint& p) { return p.x >= r.min_x; }, CrossX, r.min_x);
  poly = ClipSide(poly, [&](const ViewPoint& p) { return p.x <= r.max_x; }, CrossX, r.max_x);
  poly = ClipSide(poly, [&](const ViewPoint& p) { return p.y >= r.min_y; }, CrossY, r.min_y);
  poly = ClipSide(poly, [&](const ViewPoint& p) { return p.y <= r.max_y; }, CrossY, r.max_y);
  return poly;
}

// Needs at least one point, as front() is read unchecked.
Path PathThrough(std::span<const ViewPoint> points, bool closed) {
  Path p;
  p.Reset(points.front(), closed);
  for (std::size_t k = 1; k < points.size(); ++k) p.LineTo(points[k]);
  return p;
}

// What reaches `inner` inside a rectangle only: outlines and areas cut at its sides, texts
// whose start lies inside it, endless lines as the segment across it.
class ClipSink : public ShapeSink {
 public:
  // Holds the inner sink by reference, so that sink must outlive this one; the rectangle is
  // copied.
  ClipSink(ShapeSink& inner, const ViewBox& rect) : inner_(inner), rect_(rect) {}

  void Outline(const Path& path, const OutlineLook& look) override {
    points_.clear();
    FlattenPath(path, FlatteningTolerance(), points_);
    // Repeats the first point so that the loop over pairs below also cuts the closing edge.
    if (path.closed && !points_.empty()) points_.push_back(points_.front());
    // A path wholly inside goes on as it came, keeping its curves and its closed state.
    if (std::all_of(points_.begin(), points_.end(), [&](const ViewPoint& p) { return Inside(rect_, p); })) {
      inner_.Outline(path, look);
      return;
    }
    std::vector<ViewPoint> run;
    // Passes on the run gathered so far as an open path, then starts afresh.
    auto flush = [&] {
      if (run.size() >= 2) inner_.Outline(PathThrough(run, false), look);
      run.clear();
    };
    for (std::size_t k = 1; k < points_.size(); ++k) {
      ViewPoint a = points_[k - 1], b = points_[k];
      if (!ClipSegment(rect_, a, b)) {
        flush();
        continue;
      }
      if (!run.empty() && !(run.back() == a)) flush();
      if (run.empty()) run.push_back(a);
      run.push_back(b);
      // An end moved by the cut means the line leaves here. With x and y from 0 to 10, the line
      // (2, 5), (12, 5), (12, 8), (4, 8) becomes two pieces: (2, 5) to (10, 5) and (10, 8) to (4,
      // 8).
      if (!(b == points_[k])) flush();
    }
    flush();
  }

  void Area(std::span<const Path> loops, const AreaLook& look) override {
    std::vector<Path> kept;
    for (const Path& loop : loops) {
      points_.clear();
      FlattenPath(loop, FlatteningTolerance(), points_);
      std::vector<ViewPoint> clipped = ClipPolygon(points_, rect_);
      // The loops left over go on in a single call, so that holes still belong to their area.
      if (clipped.size() >= 3) kept.push_back(PathThrough(clipped, true));
    }
    if (!kept.empty()) inner_.Area(kept, look);
  }

  void Text(const TextShape& text, const OutlineLook& look) override {
    // Texts are passed on whole, so one that starts inside may run past the side.
    if (Inside(rect_, text.frame.position)) inner_.Text(text, look);
  }

  void Endless(const ViewPoint& base, const ViewPoint& direction, bool ray, const OutlineLook& look) override {
    // Longer than the distance from base to the farthest point of the rectangle, so the finite
    // segment crosses all of it wherever base lies.
    const double reach = 2 * (rect_.Width() + rect_.Height()) +
                         std::hypot(base.x - rect_.min_x, base.y - rect_.min_y) +
                         std::hypot(base.x - rect_.max_x, base.y - rect_.max_y);
    const double length = std::hypot(direction.x, direction.y);
    if (!(length > 0)) return;
    const ViewPoint unit{direction.x / length, direction.y / length};
    ViewPoint a = ray ? base : ViewPoint{base.x - unit.x * reach, base.y - unit.y * reach};
    ViewPoint b{base.x + unit.x * reach, base.y + unit.y * reach};
    if (!ClipSegment(rect_, a, b)) return;
    const ViewPoint pair[2] = {a, b};
    inner_.Outline(PathThrough(pair, false), look);
  }

  double Tolerance() const override { return inner_.Tolerance(); }

 private:
  double FlatteningTolerance() const {
    const double own = inner_.Tolerance();
    // A rectangle 200 by 100 gives 0.02.
    return own > 0 ? own : std::max(rect_.Width(), rect_.Height()) * kClipToleranceShare;
  }

  ShapeSink& inner_;
  ViewBox rect_;
  // Working buffer for flattened points, cleared before each use.
  std::vector<ViewPoint> points_;
};

ViewBox RectangleOf(const ViewportGeom& v) {
  ViewBox r;
  r.Add(v.center.x - v.width / 2, v.center.y - v.height / 2);
  r.Add(v.center.x + v.width / 2, v.center.y + v.height / 2);
  return r;
}

// What a viewport shows of model space: its rectangle, within the box of the polyline that
// clips it (exact for the rectangular boundaries CAD programs mostly make).
ViewBox ShownRectangle(const Document& doc, const Layout& layout, const ViewportGeom& v) {
  ViewBox r = RectangleOf(v);
  // The clip entity is an index into the layout's entities; without a usable polyline there, the
  // plain rectangle stands.
  if ((v.status & kViewportClipped) == 0 || v.clip_entity < 0 ||
      static_cast<std::size_t>(v.clip_entity) >= layout.entities.size())
    return r;
  const PolylineGeom* clip = AsIf<PolylineGeom>(&layout.entities[static_cast<std::size_t>(v.clip_entity)].geometry);
  if (clip == nullptr) return r;
  ViewBox box;
  for (const Vertex& p : doc.VerticesOf(clip->vertices)) box.Add(p.x, p.y);
  if (box.empty) return r;
  r.min_x = std::max(r.min_x, box.min_x), r.min_y = std::max(r.min_y, box.min_y);
  r.max_x = std::min(r.max_x, box.max_x), r.max_y = std::min(r.max_y, box.max_y);
  // Boxes that do not meet would leave a minimum above its maximum; the empty box tells WalkLayout
  // to skip the viewport.
  if (!(r.min_x <= r.max_x && r.min_y <= r.max_y)) r = ViewBox{};
  return r;
}

}  // namespace

// Model space seen from the view's target, turned by the twist, the view's centre (in the
// view's plane, from the target) on the viewport's centre, at the viewport's scale.
Affine ViewportMap(const ViewportGeom& v) {
  // The steps apply from the innermost out. With no twist, target (0, 0), view centre (100, 50),
  // scale 0.5 and viewport centre (10, 20), model (104, 50) goes to (4, 0), then (2, 0), then
  // paper (12, 20).
  const double s = v.Scale();
  const Affine to_view = Affine::Rotation(v.view_twist).After(Affine::Shift(-v.view_target.x, -v.view_target.y));
  const Affine centred = Affine::Shift(-v.view_center_x, -v.view_center_y).After(to_view);
  return Affine::Shift(v.center.x, v.center.y).After(Affine::Scale(s, s).After(centred));
}

ViewBox SheetOf(const Layout& layout) {
  if (layout.plot.paper_width > 0 && layout.plot.paper_height > 0 && layout.limits_max_x > layout.limits_min_x &&
      layout.limits_max_y > layout.limits_min_y)
    return ViewBox{layout.limits_min_x, layout.limits_min_y, layout.limits_max_x, layout.limits_max_y, false};
  // The sheet's own viewport is the first one not among the model viewports. They are compared by
  // address, so the list must point into this layout's entities.
  const std::vector<const ViewportGeom*> views = ModelViewportsOf(layout);
  for (const Entity& e : layout.entities)
    if (const ViewportGeom* v = AsIf<ViewportGeom>(&e.geometry))
      if (std::find(views.begin(), views.end(), v) == views.end()) return RectangleOf(*v);
  return ViewBox{};
}

ViewReport WalkLayout(const Document& doc, const Layout& layout, std::int32_t background, ShapeSink& sink) {
  if (layout.model) return WalkDocument(doc, background, sink);
  WalkScope paper;
  paper.entities = layout.entities;
  ViewReport report = WalkEntities(doc, paper, background, sink);
  for (const ViewportGeom* v : ModelViewportsOf(layout)) {
    // Written so that NaN sizes are skipped as well as zero and negative ones.
    if (!(v->width > 0 && v->height > 0 && v->view_height > 0)) continue;
    const ViewBox shown = ShownRectangle(doc, layout, *v);
    if (shown.empty) continue;
    ClipSink clip(sink, shown);
    WalkScope scope;
    scope.entities = doc.entities;
    scope.map = ViewportMap(*v);
    scope.mapped = true;
    scope.hidden_layers = v->frozen_layers;
    const ViewReport part = WalkEntities(doc, scope, background, clip);
    // One cut pass marks the whole report as cut, while the parts add up over the sheet and its
    // viewports.
    report.cut = report.cut || part.cut;
    report.parts += part.parts;
  }
  return report;
}

// The first match wins; the pointer is into doc.layouts and holds only while that list is
// unchanged.
const Layout* FindLayout(const Document& doc, std::string_view name) {
  for (const Layout& l : doc.layouts)
    if (EqualsNoCase(l.name, name)) return &l;
  return nullptr;
}

}  // namespace vx::drawing

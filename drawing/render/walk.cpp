#include "drawing/render/walk.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "drawing/model/fill_patterns.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/mline.h"
#include "drawing/model/ocs.h"
#include "drawing/model/wipeout.h"
#include "drawing/model/polyline_widths.h"
#include "drawing/render/gradient.h"
#include "drawing/render/hatch.h"
#include "drawing/render/spline.h"
#include "drawing/render/look.h"
#include "drawing/render/text_layout.h"
#include "drawing/render/text_metrics.h"
#include "drawing/render/text_runs.h"
#include "drawing/render/tolerance_frames.h"

namespace vx::drawing {

namespace {

// The standard arrowhead is three times as long as it is wide.
constexpr double kArrowWidthRatio = 3;
// Where the lines of texts run, in capital heights from the baseline: underline below it,
// overline above the capitals, strike-through across their middle.
constexpr double kUnderlineDepth = 0.2;
constexpr double kOverlineHeight = 1.25;
constexpr double kStrikeHeight = 0.5;
// A spline's flattening tolerance in the walk for the extents, as a share of its control
// points' box: the extents of a curve are those of its points within this.
constexpr double kExtentsSplineTolerance = 1e-2;
// A multiline closed round (DXF 71).
constexpr std::uint16_t kMlineClosed = 2;
// A wipeout's boundary counts pixels by their centres: the image's edge is half a pixel out.
constexpr double kPixelCentre = 0.5;

// What an insert hands down to the entities of its block.
struct Context {
  // Leads from the coordinates of the current block straight to those of the drawing, with the
  // maps of all outer inserts already included.
  Affine map;
  bool mapped = false;               // map is not the identity
  std::int32_t by_block_rgb = 0;     // colour of "by block" entities
  std::int32_t by_block_style = kLineStyleSolid;
  const Layer* insert_layer = nullptr;  // layer "0" entities of a block take the insert's layer
  int depth = 0;
};

ViewPoint At(const Point& p) { return {p.x, p.y}; }

// Works in place, so a second call on the same path would map it twice. An arc's end is taken from
// the mapped conic, which keeps the segment and its curve in agreement.
void MapPath(Path& path, const Affine& m) {
  path.start = m.Apply(path.start);
  for (PathSegment& s : path.segments) {
    if (s.arc) {
      s.conic = s.conic.Mapped(m);
      s.to = s.conic.end;
    } else {
      s.to = m.Apply(s.to);
    }
  }
}

class Walker {
 public:
  Walker(const Document& doc, std::int32_t background, ShapeSink& sink, const ExpansionLimits& limits)
      : doc_(doc), sink_(sink), background_(background), foreground_(ContrastColor(background)), budget_(limits) {
    // The styles and fonts of texts, found once: entry 0 Standard, then the document's styles.
    TextLayout standard;
    styles_.push_back(&doc_.StyleOf(standard));
    for (const TextStyle& t : doc_.text_styles) styles_.push_back(&t);
    for (const TextStyle* t : styles_) {
      const StyleFont f = StyleFontOf(*t);
      faces_.push_back(TextFace{f.family, f.bold, f.italic});
    }
  }

  ViewReport Run(std::size_t first, std::size_t last) {
    last = std::min(last, doc_.entities.size());
    first = std::min(first, last);
    WalkScope scope;
    scope.entities = std::span<const Entity>(doc_.entities).subspan(first, last - first);
    return Run(scope);
  }

  ViewReport Run(const WalkScope& scope) {
    Context top;
    top.by_block_rgb = foreground_;
    top.map = scope.map;
    top.mapped = scope.mapped;
    hidden_.assign(scope.hidden_layers.empty() ? 0 : doc_.layers.size(), false);
    for (std::uint32_t layer : scope.hidden_layers)
      if (layer < hidden_.size()) hidden_[layer] = true;
    for (const Entity& e : scope.entities) Draw(e, top);
    return ViewReport{budget_.Spent(), budget_.Parts()};
  }
  bool Expanded() const { return budget_.Used(); }

 private:
  std::span<const Vertex> Vertices(PoolRange r) const {
    // The first test keeps the subtraction from wrapping below zero, and subtracting avoids a
    // first + count that could overflow. A range that does not fit whole gives an empty span.
    if (r.first > doc_.vertices.size() || r.count > doc_.vertices.size() - r.first) return {};
    return std::span<const Vertex>(doc_.vertices).subspan(r.first, r.count);
  }
  const std::string* Text(std::uint32_t i) const { return i < doc_.texts.size() ? &doc_.texts[i] : nullptr; }

  const Layer& LayerOf(const Entity& e, const Context& ctx) const {
    // A layer number outside the table falls back to the first layer, which needs a table with at
    // least one entry.
    const Layer& own = e.layer < doc_.layers.size() ? doc_.layers[e.layer] : doc_.layers.front();
    // The insert's layer has itself come through this method, so with nested inserts that all lie
    // on layer 0 the layer of the outermost one reaches the innermost entity.
    if (ctx.insert_layer != nullptr && e.layer == 0) return *ctx.insert_layer;
    return own;
  }
  // A negative colour number hides a layer just as the off and frozen flags do.
  static bool Shown(const Layer& layer) { return !layer.off && !layer.frozen && layer.color >= 0; }

  std::int32_t Rgb(const Layer& layer, std::int32_t index, bool standard, std::int32_t true_color,
                   const Context& ctx) const {
    return ResolveColor(doc_, ColorRef{index, standard, true_color}, layer, ctx.by_block_rgb, foreground_);
  }
  std::int32_t Style(const Entity& e, const Layer& layer, const Context& ctx) const {
    std::int32_t code = e.line_style;
    if (code == kLineStyleByLayer) code = layer.line_style;
    if (code == kLineStyleByBlock) code = ctx.by_block_style;
    return code < 0 ? kLineStyleSolid : code;
  }

  void Outline(Path& path, const OutlineLook& look, const Context& ctx) {
    if (look.line_style == kLineStyleInvisible) return;
    if (ctx.mapped) MapPath(path, ctx.map);
    if (path.Finite()) sink_.Outline(path, look);
  }
  void Area(std::vector<Path>& loops, std::size_t count, const AreaLook& look, const Context& ctx) {
    std::span<Path> used(loops.data(), count);
    for (Path& p : used) {
      if (ctx.mapped) MapPath(p, ctx.map);
      if (!p.Finite()) return;
    }
    if (!used.empty()) sink_.Area(used, look);
  }
  AreaLook FillLook(const Entity& e, const Layer& layer, const Context& ctx) const {
    const FillPatternDef& def = FillPatternOf(e.fill_pattern);
    AreaLook look;
    look.rgb = VisibleColor(Rgb(layer, e.fill_color, e.standard_colors, kNoTrueColor, ctx), background_);
    look.solid = def.code == kFillSolid;
    look.pattern = def.name;
    look.angle_degrees = def.angle_degrees;
    look.spacing = def.spacing;
    return look;
  }
  Path& Loop(std::size_t i) {
    if (loops_.size() <= i) loops_.resize(i + 1);
    return loops_[i];
  }

  // Builds the path of a polyline's vertices with its arc segments.
  static void VertexPath(std::span<const Vertex> v, bool close, Path& path) {
    path.Reset({v[0].x, v[0].y}, close);
    std::size_t n = v.size();
    // A closed path gets a last segment back to the start unless the final vertex already repeats
    // the first. A square given as 4 vertices has 4 segments, and so has one given as 5 with the
    // corner repeated.
    std::size_t segments = close && !(v[n - 1].x == v[0].x && v[n - 1].y == v[0].y) ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      ViewPoint p0{v[i].x, v[i].y}, p1{v[(i + 1) % n].x, v[(i + 1) % n].y};
      Conic c;
      if (BulgeConic(p0, p1, v[i].bulge, c))
        path.ArcTo(c);
      else
        path.LineTo(p1);
    }
  }

  void TextRuns(const TextGeom& g, const Layer& layer, const OutlineLook& look, const Context& ctx) {
    const std::string* text = Text(g.text);
    if (text == nullptr) return;
    const TextLayout& layout = doc_.LayoutOf(g);
    if (layout.Invisible()) return;
    if (layout.kind == TextKind::kAttributeDefinition) {
      // A definition shows its tag where it stands in the drawing; through an insert it shows
      // nothing (the insert's attributes show their values), unless it is constant: then every
      // insert shows its value.
      const bool constant = (layout.attribute_flags & kAttributeConstant) != 0;
      if (ctx.depth > 0 && !constant) return;
      if (ctx.depth == 0) text = Text(layout.tag);
      if (text == nullptr) return;
    }
    const std::size_t style = layout.style < styles_.size() ? layout.style : 0;
    if (layout.kind == TextKind::kMultiline) LayOutText(g, layout, *text, runs_, *styles_[style]);
    else LayOutText(g, layout, PlainText(*text), runs_, *styles_[style]);
    const TextFace* face = &faces_[style];
    for (PlacedRun& r : runs_) {
      if (ctx.mapped) {
        r.position = ctx.map.Apply(r.position);
        r.x_axis = ctx.map.Turn(r.x_axis);
        r.y_axis = ctx.map.Turn(r.y_axis);
      }
      OutlineLook run_look = look;
      // A colour of the text's own codes (\C, \c): a standard colour index or a true colour.
      if (r.style.color >= 0 || r.style.true_color >= 0)
        run_look.rgb = VisibleColor(Rgb(layer, r.style.color, true, r.style.true_color, ctx), background_);
      if (!std::isfinite(r.position.x) || !std::isfinite(r.position.y)) continue;
      sink_.Text(TextShape{r.text, r, face}, run_look);
      TextLines(r, run_look, ctx);
    }
  }

  // The under-, over- and strike-through lines of a run (already placed), solid, in its colour,
  // along its advance.
  void TextLines(const PlacedRun& r, OutlineLook look, const Context& ctx) {
    const std::pair<bool, double> lines[] = {
        {r.style.underline, -kUnderlineDepth}, {r.style.overline, kOverlineHeight}, {r.style.strike, kStrikeHeight}};
    look.line_style = kLineStyleSolid;
    Context placed = ctx;
    placed.mapped = false;
    for (const auto& [on, y] : lines) {
      if (!on || !(r.advance > 0)) continue;
      Path& path = Loop(0);
      path.Reset({r.position.x + y * r.y_axis.x, r.position.y + y * r.y_axis.y});
      path.LineTo({r.position.x + r.advance * r.x_axis.x + y * r.y_axis.x,
                   r.position.y + r.advance * r.x_axis.y + y * r.y_axis.y});
      Outline(path, look, placed);
    }
  }

  void Insert(const InsertGeom& g, const Layer& layer, const OutlineLook& look, const Context& ctx) {
    if (g.block >= doc_.blocks.size() || ctx.depth >= kMaxBlockDepth) return;
    const Block& block = doc_.blocks[g.block];
    // An extrusion pointing down mirrors the insert's plane (x turns to -x).
    Affine plane = g.extrusion.z < 0 ? Affine::Scale(-1, 1) : Affine{};
    Affine placed = Affine::Shift(g.insertion.x, g.insertion.y).After(Affine::Rotation(g.rotation));
    Affine block_to_cell = Affine::Scale(g.scale.x, g.scale.y).After(Affine::Shift(-block.base.x, -block.base.y));
    Context inner;
    inner.mapped = true;
    inner.by_block_rgb = look.rgb;
    inner.by_block_style = look.line_style;
    inner.insert_layer = &layer;
    inner.depth = ctx.depth + 1;
    std::int32_t columns = std::max(g.columns, 1), rows = std::max(g.rows, 1);
    for (std::int32_t r = 0; r < rows; ++r) {
      for (std::int32_t c = 0; c < columns; ++c) {
        if (!budget_.Step()) return;
        Affine cell = Affine::Shift(c * g.column_spacing, r * g.row_spacing).After(block_to_cell);
        inner.map = plane.After(placed.After(cell));
        if (ctx.mapped) inner.map = ctx.map.After(inner.map);
        for (const Entity& e : block.entities) {
          if (!budget_.Step()) return;
          // Inserts inside the block are steps; what they place are the parts.
          if (!Holds<InsertGeom>(e.geometry) && !budget_.Part()) return;
          Draw(e, inner);
        }
      }
    }
  }

  void Draw(const Entity& e, const Context& ctx) {
    const Layer& layer = LayerOf(e, ctx);
    if (!Shown(layer)) return;
    if (!hidden_.empty()) {
      const auto at = static_cast<std::size_t>(&layer - doc_.layers.data());
      if (at < hidden_.size() && hidden_[at]) return;
    }
    OutlineLook look;
    look.rgb = VisibleColor(Rgb(layer, e.color, e.standard_colors, e.true_color, ctx), background_);
    // A pen width of 0 is the thin pen, or, in files, "by layer": the layer's width when it has one.
    look.pen_width = e.pen_width > 0 ? e.pen_width : std::max(layer.pen_width, 0.0);
    look.line_style = Style(e, layer, ctx);
    // The entity's own linetype scale; one that is no positive number draws at 1.
    const double own_scale = doc_.ExtrasOf(e).linetype_scale;
    look.linetype_scale = std::isfinite(own_scale) && own_scale > 0 ? own_scale : 1;
    bool filled = e.fill_pattern != kNotFilled;
    Path& path = Loop(0);

    VisitGeometry(
        [&](const auto& g) {
          using G = std::decay_t<decltype(g)>;
          if constexpr (std::is_same_v<G, LineGeom>) {
            path.Reset(At(g.start));
            path.LineTo(At(g.end));
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, ArcGeom>) {
            ArcGeom a = NormalizedArc(g);
            Conic conic = ArcConic(At(a.center), a.radius, a.start_angle, a.end_angle);
            bool full = conic.sweep >= kTwoPi;
            if (filled && !full) {
              // A filled arc is the sector between its radii, outlined all round as a pie
              // is (which also closes the seam of a sector just short of a full turn).
              path.Reset(At(a.center), true);
              path.LineTo(conic.At(conic.t0));
              path.ArcTo(conic);
              Path outline = path;
              Area(loops_, 1, FillLook(e, layer, ctx), ctx);
              path = outline;
              Outline(path, look, ctx);
              return;
            }
            path.Reset(conic.At(conic.t0), full);
            path.ArcTo(conic);
            if (filled) {
              // A full turn is a disc.
              Path outline = path;
              Area(loops_, 1, FillLook(e, layer, ctx), ctx);
              path = outline;
            }
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, CircleGeom>) {
            Conic conic = ArcConic(At(g.center), std::fabs(g.radius), 0, 0);
            path.Reset(conic.At(0), true);
            path.ArcTo(conic);
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, EllipseGeom>) {
            double k = std::cos(g.rotation), s = std::sin(g.rotation);
            Conic conic{At(g.center), {g.semi_major * k, g.semi_major * s}, {-g.semi_minor * s, g.semi_minor * k},
                        g.start_angle, CounterClockwiseSweep(g.start_angle, g.end_angle), {}};
            conic.end = conic.At(g.end_angle);
            path.Reset(conic.At(conic.t0), conic.sweep >= kTwoPi);
            path.ArcTo(conic);
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, RectangleGeom>) {
            ViewPoint c = At(g.corner);
            double k = std::cos(g.rotation), s = std::sin(g.rotation);
            auto corner = [&](double dx, double dy) { return ViewPoint{c.x + dx * k - dy * s, c.y + dx * s + dy * k}; };
            path.Reset(c, true);
            path.LineTo(corner(g.width, 0));
            path.LineTo(corner(g.width, g.height));
            path.LineTo(corner(0, g.height));
            if (filled) {
              Path copy = path;
              Area(loops_, 1, FillLook(e, layer, ctx), ctx);
              path = copy;
            }
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, PolylineGeom>) {
            std::span<const Vertex> v = Vertices(g.vertices);
            if (v.empty()) return;
            if (const std::span<const Vertex> widths = PolylineWidths(doc_, g); !widths.empty() && v.size() > 1)
              return WidePolyline(v, widths, look, ctx);
            // A filled polyline is a closed area: its outline goes all the way round.
            VertexPath(v, g.closed || filled, path);
            if (filled) {
              Path copy = path;
              Area(loops_, 1, FillLook(e, layer, ctx), ctx);
              path = copy;
            }
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, TextGeom>) {
            TextRuns(g, layer, look, ctx);
          } else if constexpr (std::is_same_v<G, PointGeom>) {
            path.Reset(At(g.location));
            Outline(path, look, ctx);
          } else if constexpr (std::is_same_v<G, InsertGeom>) {
            Insert(g, layer, look, ctx);
          } else if constexpr (std::is_same_v<G, PolyfaceGeom>) {
            Polyface(g, look, ctx);
          } else if constexpr (std::is_same_v<G, SolidGeom>) {
            std::span<const Vertex> c = Vertices(g.corners);
            if (c.size() < 3) return;
            // Solid corners run 1, 2, 4, 3 round the area; a triangle repeats its third corner.
            path.Reset({c[0].x, c[0].y}, true);
            path.LineTo({c[1].x, c[1].y});
            if (c.size() >= 4 && !(c[3].x == c[2].x && c[3].y == c[2].y)) path.LineTo({c[3].x, c[3].y});
            path.LineTo({c[2].x, c[2].y});
            AreaLook area;
            area.rgb = look.rgb;
            Area(loops_, 1, area, ctx);
          } else if constexpr (std::is_same_v<G, HatchGeom>) {
            Hatch(g, look, layer, ctx);
          } else if constexpr (std::is_same_v<G, DimensionGeom>) {
            Dimension(g, layer, look, ctx);
          } else if constexpr (std::is_same_v<G, LeaderGeom>) {
            Leader(g, look, ctx);
          } else if constexpr (std::is_same_v<G, SplineGeom>) {
            Spline(g, look, ctx);
          } else if constexpr (std::is_same_v<G, Face3dGeom>) {
            Face3d(g, look, ctx);
          } else if constexpr (std::is_same_v<G, ToleranceGeom>) {
            Tolerance(g, look, ctx);
          } else if constexpr (std::is_same_v<G, MlineGeom>) {
            Mline(g, look, ctx);
          } else if constexpr (std::is_same_v<G, WipeoutGeom>) {
            Wipeout(g, ctx);
          } else if constexpr (std::is_same_v<G, MeshGeom>) {
            Mesh(g, look, ctx);
          } else if constexpr (std::is_same_v<G, PolygonMeshGeom>) {
            PolygonMesh(g, look, ctx);
          } else if constexpr (std::is_same_v<G, XlineGeom> || std::is_same_v<G, RayGeom>) {
            if (look.line_style == kLineStyleInvisible) return;
            ViewPoint base = At(g.base), direction{g.direction.x, g.direction.y};
            if (ctx.mapped) base = ctx.map.Apply(base), direction = ctx.map.Turn(direction);
            // Seen along its direction (vertical in 3D), a line is a point: left out.
            if (!(std::hypot(direction.x, direction.y) > 0) || !std::isfinite(base.x) || !std::isfinite(base.y)) return;
            sink_.Endless(base, direction, std::is_same_v<G, RayGeom>, look);
          }
        },
        e.geometry);
  }

  // A spline: its curve by control points, knots and weights, or else the cubic through its
  // fit points; flattened at the sink's tolerance (under an insert, at the tolerance the
  // insert's scale brings down to the block's units). A spline whose data makes no curve
  // draws the line through its points, so that it never vanishes.
  void Spline(const SplineGeom& g, const OutlineLook& look, const Context& ctx) {
    spline_.degree = g.degree;
    spline_.knots = g.knots;
    spline_.control.clear();
    for (const Point& p : g.control_points) spline_.control.push_back(At(p));
    spline_.weights = g.weights;
    if (!ValidNurbs(spline_)) {
      curve_points_.clear();
      for (const Point& p : g.fit_points) curve_points_.push_back(At(p));
      spline_ = CubicThroughPoints(curve_points_, At(g.start_tangent), At(g.end_tangent));
    }
    curve_points_.clear();
    if (ValidNurbs(spline_)) {
      FlattenCurve(spline_, ctx);
    } else {
      for (const Point& p : g.fit_points.empty() ? g.control_points : g.fit_points) curve_points_.push_back(At(p));
    }
    if (curve_points_.empty()) return;
    Path& path = Loop(0);
    path.Reset(curve_points_[0], (g.flags & kSplineClosed) != 0 && curve_points_.size() > 2);
    for (std::size_t k = 1; k < curve_points_.size(); ++k) path.LineTo(curve_points_[k]);
    Outline(path, look, ctx);
  }

  // A polyline of a file with widths: each segment of some width an area from its start
  // width to its end width across it (straight, or along its arc), ends cut square; segments
  // of no width lines. (A closed polyline of a file repeats its first vertex at the end.)
  void WidePolyline(std::span<const Vertex> v, std::span<const Vertex> widths, const OutlineLook& look,
                    const Context& ctx) {
    AreaLook area;
    area.rgb = look.rgb;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      const ViewPoint p0{v[i].x, v[i].y}, p1{v[i + 1].x, v[i + 1].y};
      const double w0 = widths[i].x, w1 = widths[i].y;
      Conic conic;
      const bool arc = BulgeConic(p0, p1, v[i].bulge, conic);
      Path& path = Loop(0);
      if (!(w0 > 0) && !(w1 > 0)) {
        path.Reset(p0);
        if (arc) path.ArcTo(conic);
        else path.LineTo(p1);
        Outline(path, look, ctx);
        continue;
      }
      // Points along the segment's middle line with the direction across it.
      curve_points_.clear();
      normals_.clear();
      if (arc) {
        double tolerance = sink_.Tolerance();
        if (ctx.mapped && tolerance > 0) tolerance /= std::sqrt(std::fabs(ctx.map.Determinant()));
        if (!(tolerance > 0) || !std::isfinite(tolerance)) tolerance = std::hypot(conic.u.x, conic.u.y) * kExtentsSplineTolerance;
        const int chords = ChordCount(conic, tolerance);
        for (int k = 0; k <= chords; ++k) {
          const double t = conic.t0 + conic.sweep * k / chords;
          const ViewPoint p = k == chords ? p1 : k == 0 ? p0 : conic.At(t);
          const double r = std::hypot(p.x - conic.center.x, p.y - conic.center.y);
          curve_points_.push_back(p);
          normals_.push_back(r > 0 ? ViewPoint{(p.x - conic.center.x) / r, (p.y - conic.center.y) / r} : ViewPoint{});
        }
      } else {
        const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
        if (!(length > 0)) continue;
        const ViewPoint across{-(p1.y - p0.y) / length, (p1.x - p0.x) / length};
        curve_points_ = {p0, p1};
        normals_ = {across, across};
      }
      const std::size_t n = curve_points_.size();
      auto side = [&](std::size_t k, double sign) {
        const double t = n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0;
        const double half = sign * (w0 + (w1 - w0) * t) / 2;
        return ViewPoint{curve_points_[k].x + normals_[k].x * half, curve_points_[k].y + normals_[k].y * half};
      };
      path.Reset(side(0, 1), true);
      for (std::size_t k = 1; k < n; ++k) path.LineTo(side(k, 1));
      for (std::size_t k = n; k-- > 0;) path.LineTo(side(k, -1));
      Area(loops_, 1, area, ctx);
    }
  }

  // The points of a valid curve into curve_points_, at the sink's tolerance brought into the
  // units of the block being drawn.
  void FlattenCurve(const Nurbs& curve, const Context& ctx) {
    double tolerance = sink_.Tolerance();
    if (!(tolerance > 0)) {
      ViewBox hull;
      for (const ViewPoint& p : curve.control) hull.Add(p.x, p.y);
      tolerance = std::hypot(hull.Width(), hull.Height()) * kExtentsSplineTolerance;
    } else if (ctx.mapped) {
      const double scale = std::sqrt(std::fabs(ctx.map.Determinant()));
      if (scale > 0) tolerance /= scale;
    }
    curve_points_.clear();
    FlattenNurbs(curve, tolerance, curve_points_);
  }

  // A 3DFACE seen from above: its edges but those flagged invisible (and those of no length,
  // the fourth corner of a triangle repeating its third).
  void Face3d(const Face3dGeom& g, const OutlineLook& look, const Context& ctx) {
    std::span<const Vertex> c = Vertices(g.corners);
    if (c.size() < 3) return;
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (g.invisible_edges & (1u << k)) continue;
      const Vertex &a = c[k], &b = c[(k + 1) % c.size()];
      if (a.x == b.x && a.y == b.y) continue;
      Path& path = Loop(0);
      path.Reset({a.x, a.y});
      path.LineTo({b.x, b.y});
      Outline(path, look, ctx);
    }
  }

  // A subdivision mesh seen from above: the sides of the faces of its level 0, each side two
  // faces share once (its edge list, which carries the creases, names the same sides in the
  // files we have); a mesh without faces by its edge list. A side to a vertex the mesh lacks
  // is left out.
  void Mesh(const MeshGeom& g, const OutlineLook& look, const Context& ctx) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sides;
    ForEachMeshFace(g, [&](const std::uint32_t* v, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k) sides.emplace_back(std::minmax(v[k], v[(k + 1) % n]));
    });
    if (sides.empty())
      for (const MeshEdge& m : g.edges) sides.emplace_back(std::minmax(m.from, m.to));
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    for (const auto& [from, to] : sides) {
      if (to >= g.vertices.size()) continue;
      Path& path = Loop(0);
      path.Reset(At(g.vertices[from]));
      path.LineTo(At(g.vertices[to]));
      Outline(path, look, ctx);
    }
  }

  // A polygon mesh seen from above: each of its M rows through its N vertices and each of its N
  // columns through its M vertices, round to the first where the mesh is closed that way (its
  // smooth surface is not drawn). Counts that its vertices do not fill are cut to whole rows.
  void PolygonMesh(const PolygonMeshGeom& g, const OutlineLook& look, const Context& ctx) {
    const std::span<const Vertex> v = Vertices(g.vertices);
    const std::size_t n = g.n;
    const std::size_t m = n == 0 ? 0 : std::min<std::size_t>(g.m, v.size() / n);
    auto line = [&](std::size_t count, bool closed, auto at) {
      if (count < 2) return;
      Path& path = Loop(0);
      path.Reset({at(0).x, at(0).y}, closed);
      for (std::size_t k = 1; k < count; ++k) path.LineTo({at(k).x, at(k).y});
      Outline(path, look, ctx);
    };
    for (std::size_t i = 0; i < m; ++i)
      line(n, (g.flags & kPolygonMeshClosedN) != 0, [&](std::size_t j) -> const Vertex& { return v[i * n + j]; });
    for (std::size_t j = 0; j < n; ++j)
      line(m, (g.flags & kPolygonMeshClosedM) != 0, [&](std::size_t i) -> const Vertex& { return v[i * n + j]; });
  }

  // A feature control frame: a box around each field of its frame codes, its text inside,
  // along its direction from its insertion point, at the default text height of dimensions.
  void Tolerance(const ToleranceGeom& g, const OutlineLook& look, const Context& ctx) {
    const double length = std::hypot(g.x_direction.x, g.x_direction.y);
    const ViewPoint along = length > 0 ? ViewPoint{g.x_direction.x / length, g.x_direction.y / length} : ViewPoint{1, 0};
    const ViewPoint up{-along.y, along.x};
    const ViewPoint at = At(g.insertion);
    auto place = [&](double x, double y) { return ViewPoint{at.x + along.x * x + up.x * y, at.y + along.y * x + up.y * y}; };
    const double h = kToleranceTextHeight;
    for (const ToleranceField& f : LayOutToleranceFrames(g.text, h)) {
      Path& path = Loop(0);
      path.Reset(place(f.x0, f.y0), true);
      path.LineTo(place(f.x1, f.y0));
      path.LineTo(place(f.x1, f.y1));
      path.LineTo(place(f.x0, f.y1));
      Outline(path, look, ctx);
      TextShape text{f.text, {}};
      text.frame.position = place(f.text_x, f.baseline_y);
      text.frame.x_axis = {along.x * h, along.y * h};
      text.frame.y_axis = {up.x * h, up.y * h};
      text.frame.advance = AdvanceOf(f.text);
      if (ctx.mapped) {
        text.frame.position = ctx.map.Apply(text.frame.position);
        text.frame.x_axis = ctx.map.Turn(text.frame.x_axis);
        text.frame.y_axis = ctx.map.Turn(text.frame.y_axis);
      }
      if (std::isfinite(text.frame.position.x) && std::isfinite(text.frame.position.y)) sink_.Text(text, look);
    }
  }

  // A multiline: each line of its style through the points its vertices give it, each at the
  // first segment parameter of that line along the vertex's miter (for the standard style,
  // half the scale either side of the vertices), closed round when the multiline is. Breaks
  // of the lines (the further parameters) are not drawn; the standard style has no caps.
  void Mline(const MlineGeom& g, const OutlineLook& look, const Context& ctx) {
    if (g.vertices.empty()) return;
    const bool closed = (g.flags & kMlineClosed) != 0 && g.vertices.size() > 2;
    for (std::size_t k = 0; k < g.lines; ++k) {
      Path& path = Loop(0);
      bool started = false;
      for (const MlineVertex& v : g.vertices) {
        if (k >= v.segment_params.size() || v.segment_params[k].empty()) continue;
        const double along = v.segment_params[k].front();
        const ViewPoint p{v.point.x + v.miter.x * along, v.point.y + v.miter.y * along};
        if (!started) path.Reset(p, closed), started = true;
        else path.LineTo(p);
      }
      if (started && !path.segments.empty()) Outline(path, look, ctx);
    }
  }

  // A wipeout hides what was drawn before it: its boundary filled with the background. The
  // boundary is in the image's pixels, counted from the top left corner (pixel centres at
  // whole numbers); without one it is the whole image.
  void Wipeout(const WipeoutGeom& g, const Context& ctx) {
    auto place = [&](double px, double py) {
      const double a = px + kPixelCentre, b = g.height - py - kPixelCentre;
      return ViewPoint{g.origin.x + g.u.x * a + g.v.x * b, g.origin.y + g.u.y * a + g.v.y * b};
    };
    Path& path = Loop(0);
    if (g.clip.size() >= 3) {
      path.Reset(place(g.clip[0].x, g.clip[0].y), true);
      for (std::size_t k = 1; k < g.clip.size(); ++k) path.LineTo(place(g.clip[k].x, g.clip[k].y));
    } else {
      const bool given = g.clip.size() == 2;
      const double x0 = given ? g.clip[0].x : -kPixelCentre, y0 = given ? g.clip[0].y : -kPixelCentre;
      const double x1 = given ? g.clip[1].x : g.width - kPixelCentre, y1 = given ? g.clip[1].y : g.height - kPixelCentre;
      path.Reset(place(x0, y0), true);
      path.LineTo(place(x1, y0));
      path.LineTo(place(x1, y1));
      path.LineTo(place(x0, y1));
    }
    AreaLook mask;
    mask.rgb = background_ & 0xFFFFFF;
    Area(loops_, 1, mask, ctx);
  }

  // A dimension is the picture its block holds, where the block's entities stand (moved by
  // the insertion point of clones when there is one), as CAD programs show it.
  void Dimension(const DimensionGeom& g, const Layer& layer, const OutlineLook& look, const Context& ctx) {
    if (g.block >= doc_.blocks.size()) return;
    const Point base = doc_.blocks[g.block].base;
    const Point at = OcsOf(g.extrusion).ToWorld(g.clone_insertion);
    InsertGeom insert;
    insert.block = g.block;
    insert.insertion = Point{at.x + base.x, at.y + base.y, at.z + base.z};
    Insert(insert, layer, look, ctx);
  }

  // A leader: its path, and the standard arrowhead (a filled triangle as long as the arrow
  // size and a third of it wide) with its tip on the first vertex, along the first segment.
  void Leader(const LeaderGeom& g, const OutlineLook& look, const Context& ctx) {
    if (g.vertices.size() < 2) return;
    Path& path = Loop(0);
    path.Reset(At(g.vertices[0]));
    const std::size_t n = g.vertices.size();
    if (g.spline && n > 2) {
      // A spline leader: the cubic through its vertices, leaving and arriving along its end
      // segments.
      curve_points_.clear();
      for (const Point& p : g.vertices) curve_points_.push_back(At(p));
      spline_ = CubicThroughPoints(curve_points_, {}, {});
      FlattenCurve(spline_, ctx);
      for (std::size_t k = 1; k < curve_points_.size(); ++k) path.LineTo(curve_points_[k]);
    } else {
      for (std::size_t i = 1; i < n; ++i) path.LineTo(At(g.vertices[i]));
    }
    Outline(path, look, ctx);
    if (!g.arrowhead) return;
    const ViewPoint tip = At(g.vertices[0]), next = At(g.vertices[1]);
    const double dx = next.x - tip.x, dy = next.y - tip.y, length = std::hypot(dx, dy);
    if (!(length > 0) || !(g.arrow_size > 0)) return;
    const double ux = dx / length, uy = dy / length;
    const double back = g.arrow_size, half = g.arrow_size / kArrowWidthRatio / 2;
    path.Reset(tip, true);
    path.LineTo({tip.x + ux * back - uy * half, tip.y + uy * back + ux * half});
    path.LineTo({tip.x + ux * back + uy * half, tip.y + uy * back - ux * half});
    AreaLook area;
    area.rgb = look.rgb;
    Area(loops_, 1, area, ctx);
  }

  void Polyface(const PolyfaceGeom& g, const OutlineLook& look, const Context& ctx) {
    std::span<const Vertex> points = Vertices(g.vertices), faces = Vertices(g.faces);
    Path& path = Loop(0);
    for (const Vertex& face : faces) {
      // A face keeps up to four vertex numbers, counted from 1, in the fields of a vertex, and the
      // first zero ends the list. For 1, 2, -3, 0 the edges 1-2 and 2-3 are drawn, while the edge
      // from 3 back to 1 is skipped.
      const double numbers[4] = {face.x, face.y, face.z, face.bulge};
      int count = 0;
      while (count < 4 && numbers[count] != 0) ++count;
      for (int i = 0; i < count; ++i) {
        double from = numbers[i], to = numbers[(i + 1) % count];
        // A negative vertex number starts an invisible edge.
        if (from < 0) continue;
        double a = std::fabs(from) - 1, b = std::fabs(to) - 1;
        // The test is made on doubles, before the casts, because converting an out-of-range double
        // to an integer is undefined. Written as a negation, it also rejects NaN.
        if (!(a >= 0 && b >= 0 && a < static_cast<double>(points.size()) && b < static_cast<double>(points.size())))
          continue;
        const Vertex& p = points[static_cast<std::size_t>(a)];
        const Vertex& q = points[static_cast<std::size_t>(b)];
        path.Reset({p.x, p.y});
        path.LineTo({q.x, q.y});
        Outline(path, look, ctx);
      }
    }
  }

  // The path of an elliptic arc c + u cos t + v sin t from the edge's start over its sweep.
  static Conic EdgeConic(const HatchPoint& c, const HatchPoint& u, const HatchPoint& v, double start, double end) {
    Conic k{{c.x, c.y}, {u.x, u.y}, {v.x, v.y}, start, SweepOfAngles(start, end), {}};
    k.end = k.At(start + k.sweep);
    return k;
  }

  // The path of a hatch loop: its vertices with their arcs, or its edges one after another.
  void LoopPath(const HatchLoop& loop, Path& path) {
    if (loop.IsPolyline()) {
      std::vector<Vertex>& v = vertex_scratch_;
      v.clear();
      for (const HatchVertex& p : loop.vertices) v.push_back(Vertex{p.x, p.y, 0, p.bulge});
      if (!v.empty()) VertexPath(v, true, path);
      return;
    }
    bool started = false;
    auto to = [&](const ViewPoint& p) {
      if (!started) path.Reset(p, true), started = true;
      else if (!(path.Current() == p)) path.LineTo(p);
    };
    for (const HatchEdge& edge : loop.edges)
      std::visit(
          [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, HatchLineEdge>) {
              to({e.start.x, e.start.y});
              path.LineTo({e.end.x, e.end.y});
            } else if constexpr (std::is_same_v<E, HatchArcEdge>) {
              // A clockwise edge measures its angles clockwise: its v points down.
              const double r = e.radius, turn = e.ccw ? r : -r;
              const Conic k = EdgeConic(e.center, {r, 0}, {0, turn}, e.start_angle, e.end_angle);
              to(k.At(k.t0));
              path.ArcTo(k);
            } else if constexpr (std::is_same_v<E, HatchEllipseEdge>) {
              const double q = e.ccw ? e.ratio : -e.ratio;
              const HatchPoint v{-e.major_axis.y * q, e.major_axis.x * q};
              const Conic k = EdgeConic(e.center, e.major_axis, v, e.start_angle, e.end_angle);
              to(k.At(k.t0));
              path.ArcTo(k);
            } else {
              HatchLoop single;
              single.flags = 0;
              single.edges = {e};
              outline_scratch_.clear();
              AppendLoopOutline(single, 0, outline_scratch_);
              for (const HatchPoint& p : outline_scratch_) to({p.x, p.y});
            }
          },
          edge);
  }

  void Hatch(const HatchGeom& g, const OutlineLook& look, const Layer& layer, const Context& ctx) {
    std::size_t loops = 0;
    for (const HatchLoop& loop : g.loops) {
      Path& path = Loop(loops);
      path.Reset({}, true);
      LoopPath(loop, path);
      if (!path.segments.empty()) ++loops;
    }
    AreaLook area;
    area.rgb = look.rgb;
    area.solid = g.pattern.solid;
    area.pattern = g.pattern.name.empty() ? std::string_view("ANSI31") : std::string_view(g.pattern.name);
    area.spacing = kDefaultHatchSpacing;
    area.lines = g.pattern.lines;
    if (ctx.mapped && !g.pattern.lines.empty()) {
      // The pattern goes where the insert puts the boundary: bases placed, offsets, directions
      // and dash lengths turned and scaled with it.
      pattern_scratch_.clear();
      for (const HatchPatternLine& line : g.pattern.lines) {
        const ViewPoint base = ctx.map.Apply(ViewPoint{line.base.x, line.base.y});
        const ViewPoint offset = ctx.map.Turn(ViewPoint{line.offset.x, line.offset.y});
        const ViewPoint dir = ctx.map.Turn(ViewPoint{std::cos(line.angle), std::sin(line.angle)});
        const double stretch = std::hypot(dir.x, dir.y);
        HatchPatternLine mapped;
        mapped.angle = std::atan2(dir.y, dir.x);
        mapped.base = {base.x, base.y};
        mapped.offset = {offset.x, offset.y};
        for (double d : line.dashes) mapped.dashes.push_back(d * stretch);
        pattern_scratch_.push_back(std::move(mapped));
      }
      area.lines = pattern_scratch_;
    }
    AreaGradient gradient;
    if (g.gradient.on) {
      gradient = GradientLook(g.gradient, layer, ctx);
      area.gradient = &gradient;
    }
    Area(loops_, loops, area, ctx);
  }

  // A gradient's colours as drawn (a one-colour gradient's second from its tint) and its angle
  // turned as the insert turns the hatch.
  AreaGradient GradientLook(const HatchGradient& g, const Layer& layer, const Context& ctx) const {
    AreaGradient out;
    out.name = g.name;
    out.shift = g.shift;
    auto rgb = [&](const HatchGradientColor& c) {
      return VisibleColor(Rgb(layer, c.index, true, c.true_color, ctx), background_);
    };
    out.first = g.colors.empty() ? foreground_ : rgb(g.colors[0]);
    out.second = g.colors.size() > 1 && !g.single_color ? rgb(g.colors[1]) : TintedColor(out.first, g.tint);
    out.angle = g.angle;
    if (ctx.mapped) {
      const ViewPoint dir = ctx.map.Turn(ViewPoint{std::cos(g.angle), std::sin(g.angle)});
      out.angle = std::atan2(dir.y, dir.x);
    }
    return out;
  }

  const Document& doc_;
  ShapeSink& sink_;
  std::int32_t background_, foreground_;
  std::vector<Path> loops_;  // scratch paths, reused for every entity
  std::vector<PlacedRun> runs_;  // scratch runs of texts
  std::vector<const TextStyle*> styles_;  // by TextLayout::style (0 Standard)
  std::vector<TextFace> faces_;            // the font of each
  ExpansionBudget budget_;
  std::vector<Vertex> vertex_scratch_;
  std::vector<HatchPoint> outline_scratch_;
  std::vector<HatchPatternLine> pattern_scratch_;
  Nurbs spline_;  // scratch curve of splines
  std::vector<ViewPoint> curve_points_;
  std::vector<ViewPoint> normals_;  // across the middle line of a wide polyline's segment
  std::vector<bool> hidden_;  // per layer: hidden in this walk (a viewport's frozen layers)
};

}  // namespace

ViewReport WalkDocument(const Document& doc, std::int32_t background, ShapeSink& sink,
                        const ExpansionLimits& limits) {
  return Walker(doc, background, sink, limits).Run(0, doc.entities.size());
}

ViewReport WalkEntities(const Document& doc, std::size_t first, std::size_t last, std::int32_t background,
                        ShapeSink& sink, bool& expanded) {
  Walker walker(doc, background, sink, ExpansionLimits{});
  const ViewReport report = walker.Run(first, last);
  expanded = walker.Expanded();
  return report;
}

ViewReport WalkEntities(const Document& doc, const WalkScope& scope, std::int32_t background, ShapeSink& sink,
                        const ExpansionLimits& limits) {
  return Walker(doc, background, sink, limits).Run(scope);
}

}  // namespace vx::drawing

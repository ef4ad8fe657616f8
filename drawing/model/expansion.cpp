#include "drawing/model/expansion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/error.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/kinds.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/ocs.h"

namespace vx::drawing {

namespace {

// Why an expansion stopped short: the limit it reached.
struct Cut {
  std::string what;
};

// An affine map of space: p -> m * p + t.
struct Affine {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Point t;

  Point Apply(const Point& p) const {
    return Point{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                 m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                 m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
  }
  // This map after `inner`: (this ∘ inner)(p) = this(inner(p)).
  Affine After(const Affine& inner) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = m[i][0] * inner.m[0][j] + m[i][1] * inner.m[1][j] + m[i][2] * inner.m[2][j];
    r.t = Apply(inner.t);
    return r;
  }
  // Determinant of the map's x-y part (negative: it mirrors what lies in the x-y plane).
  double Det2() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }
  // Whether the map's x-y part keeps circles round (a turn, an even scale, a mirror): its two
  // columns are as long as each other and at right angles.
  bool KeepsCirclesRound() const {
    constexpr double kRoundTolerance = 1e-12;
    const double lu = std::hypot(m[0][0], m[1][0]), lv = std::hypot(m[0][1], m[1][1]);
    const double dot = m[0][0] * m[0][1] + m[1][0] * m[1][1];
    const double size = std::max(lu, lv);
    return std::fabs(lu - lv) <= kRoundTolerance * size && std::fabs(dot) <= kRoundTolerance * size * size;
  }
};

Affine Translation(const Point& d) {
  Affine a;
  a.t = d;
  return a;
}

Affine Scaling(const Point& s) {
  Affine a;
  a.m[0][0] = s.x;
  a.m[1][1] = s.y;
  a.m[2][2] = s.z;
  return a;
}

Affine RotationZ(double angle) {
  Affine a;
  double c = std::cos(angle), s = std::sin(angle);
  a.m[0][0] = c;
  a.m[0][1] = -s;
  a.m[1][0] = s;
  a.m[1][1] = c;
  return a;
}

Affine FromOcs(const Point& extrusion) {
  Ocs o = OcsOf(extrusion);
  Affine a;
  const Point* axes[3] = {&o.ax, &o.ay, &o.az};
  for (int j = 0; j < 3; ++j) {
    a.m[0][j] = axes[j]->x;
    a.m[1][j] = axes[j]->y;
    a.m[2][j] = axes[j]->z;
  }
  return a;
}

// The map of one MINSERT cell (column c, row r) of an insert: block coordinates (from its
// base point) scaled, moved to the cell, turned, moved to the insertion point, and set in the
// plane of the extrusion.
Affine InsertMap(const InsertGeom& g, const Point& base, int column, int row) {
  Point cell{column * g.column_spacing, row * g.row_spacing, 0};
  return FromOcs(g.extrusion)
      .After(Translation(g.insertion))
      .After(RotationZ(g.rotation))
      .After(Translation(cell))
      .After(Scaling(g.scale))
      .After(Translation(Point{-base.x, -base.y, -base.z}));
}

// The image of c + L (cos t, sin t), t from t0 to t1, as a circle, an arc or an ellipse.
Geometry MapCurve(const Affine& map, const Point& center, const double l[2][2], double t0, double t1,
                  bool full, bool was_circle) {
  double a = map.m[0][0] * l[0][0] + map.m[0][1] * l[1][0];
  double b = map.m[0][0] * l[0][1] + map.m[0][1] * l[1][1];
  double c = map.m[1][0] * l[0][0] + map.m[1][1] * l[1][0];
  double d = map.m[1][0] * l[0][1] + map.m[1][1] * l[1][1];
  EllipseAxes k = DecomposeLinear(a, b, c, d);
  Point centre = map.Apply(center);
  double s = t0 + k.shift, e = t1 + k.shift;
  if (k.mirrored) {
    double ns = -e, ne = -s;
    s = ns;
    e = ne;
  }
  constexpr double kRoundTolerance = 1e-12;
  bool round = std::fabs(k.semi_major - k.semi_minor) <= kRoundTolerance * std::max(1.0, k.semi_major);
  if (round && was_circle) {
    if (full) return CircleGeom{centre, k.semi_major};
    return ArcGeom{centre, k.semi_major, k.rotation + s, k.rotation + e};
  }
  EllipseGeom g;
  g.center = centre;
  g.semi_major = k.semi_major;
  g.semi_minor = k.semi_minor;
  g.rotation = k.rotation;
  g.start_angle = full ? 0 : s;
  g.end_angle = full ? 2 * 3.14159265358979323846 : e;
  g.x_extent = 2 * g.semi_major;
  g.y_extent = 2 * g.semi_minor;
  g.from_file = true;
  return g;
}

// What the parts of an insert take from it: its layer for parts on layer "0", its colour and
// line style for parts "by block".
struct Inherited {
  std::uint32_t layer = 0;  // as Entity::layer
  std::int32_t color = kColorByLayer, true_color = kNoTrueColor, line_style = 0;
  bool standard_colors = false;

  static Inherited Of(const Entity& insert) {
    return Inherited{insert.layer, insert.color, insert.true_color, insert.line_style, insert.standard_colors};
  }
  // The attributes a part passes on to its own parts (a nested insert is a part too).
  Inherited For(const Entity& part) const {
    Inherited next = Of(part);
    if (part.layer == 0) next.layer = layer;
    if (part.color == kColorByBlock) {
      next.color = color;
      next.true_color = true_color;
      next.standard_colors = standard_colors;
    }
    if (part.line_style == kLineStyleByBlock) next.line_style = line_style;
    return next;
  }
};

class Expander {
 public:
  Expander(Document& doc, const ExpansionLimits& limits) : doc_(doc), limits_(limits), budget_(limits) {}

  void Insert(const InsertGeom& g, const Inherited& from, const Affine& outer, int depth) {
    if (g.block >= doc_.blocks.size()) return;
    if (depth >= limits_.depth) {
      depth_cut_ = true;
      return;
    }
    // Expanding appends to the entity list and the pools, never to the blocks: the block's
    // entities stay where they are while they are visited.
    const Block& block = doc_.blocks[g.block];
    if (block.entities.empty()) return;
    for (int row = 0; row < g.rows; ++row)
      for (int column = 0; column < g.columns; ++column) {
        Step();
        Affine map = outer.After(InsertMap(g, block.base, column, row));
        for (const Entity& part : block.entities) {
          Step();
          if (const InsertGeom* nested = AsIf<InsertGeom>(&part.geometry)) {
            Insert(*nested, from.For(part), map, depth + 1);
          } else if (const TextGeom* definition = AttributeDefinition(part)) {
            // An insert shows its own attributes (after it in the list), not the block's
            // definitions of them, but a constant attribute's value as a text.
            TextLayout layout = doc_.LayoutOf(*definition);
            if (!(layout.attribute_flags & kAttributeConstant) || layout.Invisible()) continue;
            layout.kind = TextKind::kLine;
            Entity e = part;
            As<TextGeom>(e.geometry).layout = doc_.AddTextLayout(layout);
            Inherit(e, from);
            Append(Mapped(std::move(e), map));
          } else if (part.bulged && !map.KeepsCirclesRound()) {
            // Its arcs become elliptical arcs, which no bulge describes: the polyline goes in
            // as its segments, each arc mapped as an arc is.
            Entity e = part;
            Inherit(e, from);
            e.bulged = false;
            for (Geometry& segment : Segments(e)) {
              e.geometry = std::move(segment);
              Append(Mapped(e, map));
            }
          } else {
            Entity e = part;
            Inherit(e, from);
            Append(Mapped(std::move(e), map));
          }
        }
      }
  }

  // Whether a block nested deeper than the limit was left out.
  bool depth_cut() const { return depth_cut_; }

  void Bulged(const Entity& pline) {
    Entity e = pline;
    e.bulged = false;
    for (Geometry& segment : Segments(pline)) {
      e.geometry = std::move(segment);
      Append(e);
    }
  }

  bool appended = false;

 private:
  const TextGeom* AttributeDefinition(const Entity& e) const {
    const TextGeom* t = AsIf<TextGeom>(&e.geometry);
    return t != nullptr && doc_.LayoutOf(*t).kind == TextKind::kAttributeDefinition ? t : nullptr;
  }

  // Parts on layer "0" take the insert's layer; colour and line style "by block" take the
  // insert's.
  static void Inherit(Entity& e, const Inherited& from) {
    if (e.layer == 0) e.layer = from.layer;
    if (e.color == kColorByBlock) {
      e.color = from.color;
      e.true_color = from.true_color;
      e.standard_colors = from.standard_colors;
    }
    if (e.line_style == kLineStyleByBlock) e.line_style = from.line_style;
  }

  void Step() {
    if (!budget_.Step())
      throw Cut{"it visits more than " + std::to_string(limits_.steps) + " cells and block entities"};
  }

  void Append(Entity e) {
    if (!budget_.Part()) throw Cut{"it makes more than " + std::to_string(limits_.parts) + " parts"};
    if (doc_.entities.size() >= limits_.entities)
      throw Cut{"the drawing holds " + std::to_string(limits_.entities) + " entities"};
    std::vector<Entity>& list = doc_.entities;
    // The list grows by doubling, but never beyond the cap: a list at the cap takes no more
    // than the cap's memory (and its growth the old list's beside it).
    if (list.size() == list.capacity())
      list.reserve(std::max(list.size() + 1, std::min(2 * list.size(), limits_.entities)));
    e.expansion_part = true;
    list.push_back(std::move(e));
    appended = true;
  }

  // The lines and arcs of a polyline with bulges, one per pair of vertices.
  std::vector<Geometry> Segments(const Entity& pline) const {
    const std::span<const Vertex> v = doc_.VerticesOf(std::get<PolylineGeom>(pline.geometry).vertices);
    std::vector<Geometry> out;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) out.push_back(Segment(v[i], v[i + 1]));
    return out;
  }

  static Geometry Segment(const Vertex& a, const Vertex& b) {
    Point p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
    BulgeArc arc;
    if (!ArcOfBulge(p.x, p.y, q.x, q.y, a.bulge, arc)) return LineGeom{p, q};
    Point c{arc.center_x, arc.center_y, p.z};
    double from = arc.start_angle, to = std::atan2(q.y - c.y, q.x - c.x);
    if (a.bulge > 0) return ArcGeom{c, arc.radius, from, to};
    return ArcGeom{c, arc.radius, to, from};
  }

  Vertex MapVertex(const Vertex& v, const Affine& map, bool flip) const {
    Point p = map.Apply(Point{v.x, v.y, v.z});
    return Vertex{p.x, p.y, p.z, flip ? -v.bulge : v.bulge};
  }

  PoolRange MapPool(PoolRange range, const Affine& map, bool bulges) {
    std::vector<Vertex> v(doc_.VerticesOf(range).begin(), doc_.VerticesOf(range).end());
    bool flip = bulges && map.Det2() < 0;
    for (Vertex& x : v) x = MapVertex(x, map, flip);
    return doc_.AddVertices(v);
  }

  Entity Mapped(Entity e, const Affine& map) {
    VisitGeometry(
        [&](auto& g) {
          using G = std::decay_t<decltype(g)>;
          if constexpr (std::is_same_v<G, LineGeom>) {
            g.start = map.Apply(g.start);
            g.end = map.Apply(g.end);
          } else if constexpr (std::is_same_v<G, PointGeom>) {
            g.location = map.Apply(g.location);
          } else if constexpr (std::is_same_v<G, CircleGeom>) {
            double l[2][2] = {{g.radius, 0}, {0, g.radius}};
            e.geometry = MapCurve(map, g.center, l, 0, 0, true, true);
          } else if constexpr (std::is_same_v<G, ArcGeom>) {
            double l[2][2] = {{g.radius, 0}, {0, g.radius}};
            e.geometry = MapCurve(map, g.center, l, g.start_angle, g.end_angle, false, true);
          } else if constexpr (std::is_same_v<G, EllipseGeom>) {
            double c = std::cos(g.rotation), s = std::sin(g.rotation);
            double l[2][2] = {{g.semi_major * c, -g.semi_minor * s}, {g.semi_major * s, g.semi_minor * c}};
            bool full = std::fabs(g.end_angle - g.start_angle) >= 2 * 3.14159265358979323846;
            e.geometry = MapCurve(map, g.center, l, g.start_angle, g.end_angle, full, false);
          } else if constexpr (std::is_same_v<G, PolylineGeom>) {
            g.vertices = MapPool(g.vertices, map, true);
          } else if constexpr (std::is_same_v<G, PolyfaceGeom> || std::is_same_v<G, PolygonMeshGeom>) {
            g.vertices = MapPool(g.vertices, map, false);
          } else if constexpr (std::is_same_v<G, SolidGeom>) {
            g.corners = MapPool(g.corners, map, false);
          } else if constexpr (std::is_same_v<G, HatchGeom>) {
            // The hatch's plane seen from above: its x-y part, at the height its origin goes to.
            const double z = g.elevation;
            const PlaneMap plane{map.m[0][0], map.m[0][1], map.m[1][0], map.m[1][1],
                                 map.m[0][2] * z + map.t.x, map.m[1][2] * z + map.t.y};
            g = MappedHatch(g, plane);
            g.elevation = map.m[2][2] * z + map.t.z;
          } else if constexpr (std::is_same_v<G, TextGeom>) {
            Point dir = map.Apply(Point{std::cos(g.rotation), std::sin(g.rotation), 0});
            Point up = map.Apply(Point{-std::sin(g.rotation), std::cos(g.rotation), 0});
            Point o = map.Apply(Point{0, 0, 0});
            g.point = map.Apply(g.point);
            g.rotation = std::atan2(dir.y - o.y, dir.x - o.x);
            g.height *= std::hypot(up.x - o.x, up.y - o.y);
            // The second alignment point and the wrapping width go with the text.
            TextLayout layout = doc_.LayoutOf(g);
            if (layout.Justified() || layout.width != 0) {
              layout.alignment = map.Apply(layout.alignment);
              layout.width *= std::hypot(dir.x - o.x, dir.y - o.y);
              g.layout = doc_.AddTextLayout(layout);
            }
          } else if constexpr (std::is_same_v<G, RectangleGeom>) {
            g.corner = map.Apply(g.corner);
          }
        },
        e.geometry);
    return e;
  }

  Document& doc_;
  const ExpansionLimits& limits_;
  ExpansionBudget budget_;
  bool depth_cut_ = false;
};

// What a composite is, for messages: the insert of its block, or a polyline with arcs.
std::string CompositeText(const Document& doc, const Entity& e) {
  const InsertGeom* g = AsIf<InsertGeom>(&e.geometry);
  if (!g) return "polyline with arcs";
  return "insert of block \"" + (g->block < doc.blocks.size() ? doc.blocks[g->block].name : std::string()) + "\"";
}

}  // namespace

bool ExpandEntity(Document& doc, std::size_t index, std::string* warning, const ExpansionLimits& limits) {
  if (index >= doc.entities.size()) Fail(kOutOfRange);
  if (!IsComposite(doc.entities[index])) Fail(kInvalidCall);
  const Entity composite = doc.entities[index];
  Expander x(doc, limits);
  std::string cut;
  const std::size_t before = doc.entities.size();
  try {
    if (const InsertGeom* g = AsIf<InsertGeom>(&composite.geometry)) x.Insert(*g, Inherited::Of(composite), Affine{}, 0);
    else x.Bulged(composite);
    if (x.depth_cut()) cut = "its blocks nest deeper than " + std::to_string(limits.depth) + " levels";
  } catch (const Cut& c) {
    cut = c.what;
  } catch (const std::bad_alloc&) {
    // Out of memory fails the caller's operation; the parts of this expansion are given back
    // first (shrinking the list allocates nothing).
    doc.entities.erase(doc.entities.begin() + static_cast<std::ptrdiff_t>(before), doc.entities.end());
    throw;
  }
  if (!cut.empty() && warning) {
    *warning = "entity " + std::to_string(index) + " (" + CompositeText(doc, composite) + ") is cut short: " + cut;
  }
  return x.appended;
}

}  // namespace vx::drawing

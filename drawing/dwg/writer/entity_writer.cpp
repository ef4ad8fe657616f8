// Entities of the document as DWG entities. Each document entity becomes one or more file
// entities with consecutive handles: the ones that belong to the space are chained in order
// (previous/next links), the ones a polyline owns (vertices, SEQEND) follow them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/color.h"
#include "core/error.h"
#include "drawing/dwg/objects/annotation_records.h"
#include "drawing/dwg/objects/attrib.h"
#include "drawing/dwg/objects/block.h"
#include "drawing/dwg/objects/circle.h"
#include "drawing/dwg/objects/ellipse.h"
#include "drawing/dwg/objects/face3d.h"
#include "drawing/dwg/objects/hatch.h"
#include "drawing/dwg/objects/insert.h"
#include "drawing/dwg/objects/line.h"
#include "drawing/dwg/objects/lwpolyline.h"
#include "drawing/dwg/objects/light.h"
#include "drawing/dwg/objects/mesh.h"
#include "drawing/dwg/objects/mline.h"
#include "drawing/dwg/objects/modeler.h"
#include "drawing/dwg/objects/mtext.h"
#include "drawing/dwg/objects/multileader.h"
#include "drawing/dwg/objects/point.h"
#include "drawing/dwg/objects/polyface.h"
#include "drawing/dwg/objects/polygon_mesh.h"
#include "drawing/dwg/objects/ray.h"
#include "drawing/dwg/objects/reader_fields.h"
#include "drawing/dwg/objects/solid.h"
#include "drawing/dwg/objects/spline.h"
#include "drawing/dwg/objects/text.h"
#include "drawing/dwg/objects/tolerance.h"
#include "drawing/dwg/objects/viewport.h"
#include "drawing/dwg/objects/wipeout.h"
#include "drawing/dwg/objects/hatch_records.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/modeler_versions.h"
#include "drawing/dwg/writer/multileader_versions.h"
#include "drawing/dwg/writer/writer_context.h"
#include "drawing/model/polyline_widths.h"
#include "drawing/model/fill_hatch.h"
#include "drawing/model/geometry.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dwg {

double Finite(double v) {
  if (!std::isfinite(v)) Fail("DWG writer: a coordinate or size is not a finite number");
  return v;
}

namespace {

// POLYLINE (3D): closed is bit 0 of its flags byte; its vertices carry the DXF 70 flag 32.
constexpr std::uint8_t kPolyline3dClosed = 1;
constexpr std::uint8_t kVertexFlags3d = 32;

constexpr auto Type(ObjectType t) { return static_cast<std::uint16_t>(t); }

Vec3 V3(const Point& p) { return {Finite(p.x), Finite(p.y), Finite(p.z)}; }
Vec3 V3(const Vertex& p) { return {Finite(p.x), Finite(p.y), Finite(p.z)}; }
Vec2 V2(const Vertex& p) { return {Finite(p.x), Finite(p.y)}; }

// An angle in [0, 2 pi).
double NormalAngle(double a) {
  double r = std::fmod(Finite(a), kTwoPi);
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi) r = 0;
  return r;
}

// How many file entities a document entity becomes, and how many of them are in the chain.
struct Shape {
  std::uint32_t chained = 0, total = 0;
};

class SpaceWriter {
 public:
  SpaceWriter(WriterContext& ctx, std::span<const FileHandle> kept, Handle owner, std::uint8_t entmode)
      : ctx_(ctx), kept_(kept), owner_(owner), entmode_(entmode) {}

  ChainResult Write(std::span<const Entity> entities) {
    entities_ = entities;
    // A viewport names the entity that clips it: the handles of a list that has viewports are
    // kept by position.
    for (const Entity& e : entities)
      if (Holds<ViewportGeom>(e.geometry)) {
        written_.assign(entities.size(), 0);
        break;
      }
    std::size_t last_written = entities.size();
    for (std::size_t i = entities.size(); i-- > 0;) {
      if (ShapeOf(entities[i], FillHatchOf(ctx_.doc, entities[i])).total > 0) {
        last_written = i;
        break;
      }
    }
    for (std::size_t i = 0; i < entities.size(); ++i) {
      more_after_ = i < last_written;
      const std::size_t attributes = AttributesAfter(entities, i);
      attributes_ = entities.subspan(i + 1, attributes);
      index_ = i;
      WriteOne(entities[i]);
      if (!written_.empty()) written_[i] = shape_.total > 0 ? Slot(own_) : 0;
      attributes_ = {};
      i += attributes;
    }
    return result_;
  }

 private:
  // How many attributes follow the insert at list[i] (0 for any other entity).
  std::size_t AttributesAfter(std::span<const Entity> list, std::size_t i) const {
    if (!Holds<InsertGeom>(list[i].geometry) || list[i].expansion_part) return 0;
    std::size_t n = 0;
    for (std::size_t k = i + 1; k < list.size(); ++k, ++n) {
      const TextGeom* t = AsIf<TextGeom>(&list[k].geometry);
      if (t == nullptr || list[k].expansion_part || ctx_.doc.LayoutOf(*t).kind != TextKind::kAttribute) break;
    }
    return n;
  }

  // How many file entities the entity becomes, given the hatch of its fill (if any).
  Shape ShapeOf(const Entity& e, const std::optional<HatchGeom>& fill) const {
    if (e.expansion_part) return {0, 0};
    return VisitGeometry(
        [&](const auto& g) -> Shape {
          using G = std::decay_t<decltype(g)>;
          const std::uint32_t filled = fill ? 1 : 0;
          if constexpr (std::is_same_v<G, InsertGeom>) {
            // Its attributes and their SEQEND are owned by it, outside the chain.
            const auto attributes = static_cast<std::uint32_t>(attributes_.size());
            return {1, 1 + attributes + (attributes > 0 ? 1 : 0)};
          } else if constexpr (std::is_same_v<G, LineGeom> || std::is_same_v<G, CircleGeom> ||
                               std::is_same_v<G, EllipseGeom> || std::is_same_v<G, TextGeom> ||
                               std::is_same_v<G, PointGeom> || std::is_same_v<G, SolidGeom> ||
                               std::is_same_v<G, Face3dGeom> || std::is_same_v<G, XlineGeom> ||
                               std::is_same_v<G, RayGeom> || std::is_same_v<G, ToleranceGeom> ||
                               std::is_same_v<G, WipeoutGeom> || std::is_same_v<G, MeshGeom> ||
                               std::is_same_v<G, LightGeom> || std::is_same_v<G, ViewportGeom>) {
            return {1, 1};
          } else if constexpr (std::is_same_v<G, MlineGeom>) {
            return OfStandardStyle(g) ? Shape{1, 1} : Shape{0, 0};
          } else if constexpr (std::is_same_v<G, TableGeom>) {
            return Shape{0, 0};  // its cells are not kept: left out and named
          } else if constexpr (std::is_same_v<G, MultileaderGeom>) {
            return DwgHoldsMultileaders(ctx_.stream.FileVersion()) ? Shape{1, 1} : Shape{0, 0};
          } else if constexpr (std::is_same_v<G, ModelerGeom>) {
            return DwgHoldsModeler(g, ctx_.stream.FileVersion()) ? Shape{1, 1} : Shape{0, 0};
          } else if constexpr (std::is_same_v<G, SplineGeom>) {
            return g.control_points.empty() && g.fit_points.empty() ? Shape{0, 0} : Shape{1, 1};
          } else if constexpr (std::is_same_v<G, ArcGeom> || std::is_same_v<G, RectangleGeom>) {
            return {1 + filled, 1 + filled};
          } else if constexpr (std::is_same_v<G, PolylineGeom>) {
            if (g.vertices.count == 0) return {0, 0};
            if (g.vertices.count >= 2 && Is3d(g)) {
              return {1 + filled, 1 + filled + static_cast<std::uint32_t>(Kept3dVertices(g).size()) + 1};
            }
            return {1 + filled, 1 + filled};
          } else if constexpr (std::is_same_v<G, HatchGeom>) {
            return CoversNoArea(g) ? Shape{0, 0} : Shape{1, 1};
          } else if constexpr (std::is_same_v<G, PolyfaceGeom>) {
            return {1, 2 + g.vertices.count + g.faces.count};
          } else if constexpr (std::is_same_v<G, PolygonMeshGeom>) {
            return {1, 2 + g.vertices.count};
          } else if constexpr (std::is_same_v<G, DimensionGeom>) {
            // A dimension is written with the block that draws it, or not at all.
            return g.block < ctx_.blocks.size() ? Shape{1, 1} : Shape{0, 0};
          } else if constexpr (std::is_same_v<G, LeaderGeom>) {
            return g.vertices.empty() ? Shape{0, 0} : Shape{1, 1};
          } else {
            return {0, 0};
          }
        },
        e.geometry);
  }

  // A polyline read from a file as 3D, or one whose vertices do not share one z, keeps its z
  // values as a 3D POLYLINE (an LWPOLYLINE has one elevation).
  bool Is3d(const PolylineGeom& g) const {
    const std::span<const Vertex> v = ctx_.doc.VerticesOf(g.vertices);
    if (g.plines_3d) return true;
    for (const Vertex& p : v)
      if (p.z != v[0].z) return true;
    return false;
  }
  // Its vertices, without the repeated first vertex of a closed one.
  std::span<const Vertex> Kept3dVertices(const PolylineGeom& g) const {
    std::span<const Vertex> v = ctx_.doc.VerticesOf(g.vertices);
    if (g.closed && v.size() > 2 && v.back() == v.front()) v = v.first(v.size() - 1);
    return v;
  }

  void Write3d(const Entity& e, const PolylineGeom& g) {
    const std::span<const Vertex> v = Kept3dVertices(g);
    std::uint32_t index = 0;
    if (fill_) {  // a fill of its outline, seen from above
      WriteFill(e, 0);
      index = 1;
    }
    const Handle poly = Slot(index);
    const Handle first = base_ + index + 1;
    const Handle last = first + v.size() - 1;
    const Handle seqend = last + 1;
    Polyline3dObject p;
    Chain(p.common, e, ObjectType::kPolyline3d, index, Aci(e));
    p.flags = g.closed ? kPolyline3dClosed : 0;  // bit 0 of the second flags byte
    p.first_vertex = first;
    p.last_vertex = last;
    p.seqend = seqend;
    if (ListsOwned())
      for (Handle k = first; k <= last; ++k) p.vertices.push_back(k);
    Emit(p);
    Handle h = first;
    for (const Vertex& point : v) {
      VertexObject o;
      Own(o.common, e, ObjectType::kVertex3d, h, poly, h == first ? 0 : h - 1, h == last ? 0 : h + 1);
      o.flags = kVertexFlags3d;
      o.point = V3(point);
      Bound(o.point);
      Emit(o);
      ++h;
    }
    EndObject s;
    Own(s.common, e, ObjectType::kSeqend, seqend, poly, 0, 0);
    Emit(s);
  }

  // From R2004 owners list what they own (a block its entities, a polyline its vertices).
  bool ListsOwned() const { return ctx_.stream.FileVersion() >= Version::R2004; }

  // The standard colour indices an entity and its fill are written with.
  WrittenColor Aci(const Entity& e) const {
    return ColorWritten(e.color, e.standard_colors, e.true_color, ctx_.doc.palette, ctx_.aci, Version());
  }
  WrittenColor FillAci(const Entity& e) const {
    return ColorWritten(e.fill_color, e.standard_colors, kNoTrueColor, ctx_.doc.palette, ctx_.aci, Version());
  }
  dwg::Version Version() const { return ctx_.stream.FileVersion(); }

  // The common data of chained entity number i (of n) of the current document entity, set
  // in the object's own (new) common data; `aci` is the standard colour index it is written
  // with.
  void Chain(EntityCommon& c, const Entity& e, ObjectType type, std::uint32_t i, WrittenColor aci) {
    const Handle h = Slot(i);
    Style(c, e, type, h, aci);
    // The hatch of a fill is ours: what the entity holds goes with its own object.
    if (!(fill_ && type == ObjectType::kHatch)) Extras(c, e);
    c.prev = i == 0 ? prev_ : Slot(i - 1);
    c.next = i + 1 < shape_.chained ? Slot(i + 1) : (more_after_ ? next_first_ : 0);
    c.nolinks = c.prev == h - 1 && c.next == h + 1;
  }

  // Common data of an entity owned by another entity (polyface vertices, SEQEND).
  void Own(EntityCommon& c, const Entity& e, ObjectType type, Handle h, Handle owner, Handle prev,
           Handle next) {
    Style(c, e, type, h, Aci(e));
    c.entmode = kEntmodeOwned;
    c.owner = owner;
    c.prev = prev;
    c.next = next;
    c.nolinks = prev == h - 1 && next == h + 1;
  }

  void Style(EntityCommon& c, const Entity& e, ObjectType type, Handle h, WrittenColor color) {
    c.prefix.type = Type(type);
    c.prefix.handle = h;
    c.entmode = entmode_;
    if (entmode_ == kEntmodeOwned) c.owner = owner_;
    c.color = static_cast<std::uint16_t>(color.aci);
    if (color.rgb != kNoTrueColor) {
      c.color |= kEncTrueColor;
      c.true_color = kColorMethodTrueColor << 24 | FileRgbOf(color.rgb);
    }
    c.layer = ctx_.LayerOf(e.layer);
    SetLinetype(c, e.line_style);
    c.lineweight = DwgLineweightOfPenWidth(e.pen_width);
  }

  // The thickness of the entity (kept in its extras; 0 for none).
  double Thickness(const Entity& e) const { return e.extras == 0 ? 0 : Finite(ctx_.doc.ExtrasOf(e).thickness); }
  void SetThickness(LwpolylineObject& o, const Entity& e) const {
    o.thickness = Thickness(e);
    if (o.thickness != 0) o.flag |= kLwThickness;
  }

  // Extended data, linetype scale, transparency (from R2004) and visibility of the entity.
  void Extras(EntityCommon& c, const Entity& e) {
    // An entity that keeps its handle read is what references of XRECORDs to that handle name.
    if (ctx_.keeping && ctx_.doc.objects.size() > 1 && c.prefix.handle < ctx_.doc.file_handles.seed)
      ctx_.written_handles.emplace(c.prefix.handle, c.prefix.handle);
    if (e.extras == 0) return;
    const EntityExtras& x = ctx_.doc.ExtrasOf(e);
    c.prefix.eed = EedOf(ctx_, x.xdata);
    c.ltype_scale = Finite(x.linetype_scale);
    if (Version() >= Version::R2004 && x.transparency != kTransparencyByLayer) {
      c.color |= kEncTransparency;
      c.transparency = x.transparency;
    }
    c.invisibility = x.invisible ? kInvisibleBit : 0;
    if (x.lineweight != kLineweightByLayer) c.lineweight = DwgLineweightIndex(x.lineweight);
    if (const Handle dict = OwnXDictionary(ctx_, x.xdictionary, c.prefix.handle); dict != 0) {
      c.xdictionary = dict;
      c.xdictionary_missing = false;
    }
    if (x.handle != 0) ctx_.written_handles.emplace(x.handle, c.prefix.handle);
  }

  void SetLinetype(EntityCommon& c, std::int32_t style) {
    if (style == kLineStyleByLayer) {
      c.ltype_flags = kStyleByLayer;
      return;
    }
    if (style == kLineStyleByBlock) {
      c.ltype_flags = kStyleByBlock;
      return;
    }
    c.ltype_flags = kStyleHandle;
    const auto file_index = static_cast<std::int64_t>(style) - kFirstFileLineStyle;
    if (file_index >= 0 && static_cast<std::size_t>(file_index) < ctx_.file_linetypes.size())
      c.ltype = ctx_.file_linetypes[static_cast<std::size_t>(file_index)];
    else
      c.ltype = ctx_.line_styles[static_cast<std::size_t>(LineStyleOf(style).code)];
  }

  template <class T>
  void Emit(T& object) {
    ctx_.stream.Add(object, object.common.prefix.handle);
  }
  void Emit(AttribObject& object) { ctx_.stream.Add(object, object.text.common.prefix.handle); }
  void Emit(ArcDimensionObject& object) { ctx_.stream.Add(object, object.dim.common.prefix.handle); }

  void WriteOne(const Entity& e) {
    fill_ = FillHatchOf(ctx_.doc, e);
    shape_ = ShapeOf(e, fill_);
    if (shape_.total == 0) return;
    own_ = OwnPartOf(e, fill_);
    // Every part takes a new handle, a kept one too (its number stays unused), so that the
    // parts an entity owns are numbered in a row.
    base_ = ctx_.Allocate(shape_.total);
    next_first_ = kept_.empty() ? base_ + shape_.total : NextFirst();
    VisitGeometry([&](const auto& g) { Write(e, g); }, e.geometry);
    if (result_.first == 0) result_.first = Slot(0);
    result_.last = Slot(shape_.chained - 1);
    if (ListsOwned())
      for (std::uint32_t k = 0; k < shape_.chained; ++k) result_.entities.push_back(Slot(k));
    prev_ = result_.last;
  }

  // Which of its chained objects is the entity's own: the second after the hatch of a fill
  // that comes first (a pie's hatch follows its arc).
  static std::uint32_t OwnPartOf(const Entity& e, const std::optional<HatchGeom>& fill) {
    return fill && !Holds<ArcGeom>(e.geometry) ? 1 : 0;
  }

  // The handle of part k of the current entity: the kept handle of the entity (its own
  // object) or of an insert's attribute (parts 1 to n), else the part's new handle.
  Handle Slot(std::uint32_t k) const {
    if (k >= own_ && k - own_ <= attributes_.size()) {
      const std::size_t at = index_ + (k - own_);
      if (at < kept_.size() && kept_[at] != kNoHandle) return kept_[at];
    }
    return base_ + k;
  }

  // The handle of the first chained object of the next entity written (with handles kept,
  // it is not the next new one when that entity keeps its own).
  Handle NextFirst() const {
    std::size_t j = index_ + 1 + attributes_.size();
    while (j < entities_.size()) {
      const Entity& e = entities_[j];
      const std::optional<HatchGeom> fill = FillHatchOf(ctx_.doc, e);
      if (ShapeOf(e, fill).total > 0)
        return OwnPartOf(e, fill) == 0 && j < kept_.size() && kept_[j] != kNoHandle ? kept_[j] : ctx_.next;
      j += 1 + AttributesAfter(entities_, j);
    }
    return ctx_.next;
  }

  void Write(const Entity& e, const LineGeom& g) {
    LineObject o;
    Chain(o.common, e, ObjectType::kLine, 0, Aci(e));
    o.thickness = Thickness(e);
    o.start = V3(g.start);
    o.end = V3(g.end);
    Bound(o.start), Bound(o.end);
    Emit(o);
  }

  void Write(const Entity& e, const ArcGeom& given) {
    const ArcGeom g = NormalizedArc(given);
    if (ArcIsPoint(g)) return WritePoint(e, g.center);
    ArcObject o;
    Chain(o.common, e, ObjectType::kArc, 0, Aci(e));
    o.thickness = Thickness(e);
    o.center = V3(g.center);
    o.radius = Finite(g.radius);
    o.start_angle = NormalAngle(g.start_angle);
    o.end_angle = NormalAngle(g.end_angle);
    BoundCircle(o.center, o.radius);
    Emit(o);
    if (fill_) WriteFill(e, 1);  // the pie: the sector from the centre along the arc and back
  }

  void WritePoint(const Entity& e, const Point& at) {
    PointObject p;
    Chain(p.common, e, ObjectType::kPoint, 0, Aci(e));
    p.thickness = Thickness(e);
    p.location = V3(at);
    Bound(p.location);
    Emit(p);
  }

  void Write(const Entity& e, const CircleGeom& g) {
    if (CircleIsPoint(g)) return WritePoint(e, g.center);
    CircleObject o;
    Chain(o.common, e, ObjectType::kCircle, 0, Aci(e));
    o.thickness = Thickness(e);
    o.center = V3(g.center);
    o.radius = std::fabs(Finite(g.radius));
    BoundCircle(o.center, o.radius);
    Emit(o);
  }

  void Write(const Entity& e, const EllipseGeom& g) {
    double a = std::fabs(Finite(g.semi_major)), b = std::fabs(Finite(g.semi_minor));
    double rotation = Finite(g.rotation);
    double start = Finite(g.start_angle), end = Finite(g.end_angle);
    if (b > a) {  // the major axis is the longer one: turn a quarter and shift the parameters
      std::swap(a, b);
      rotation += kPi / 2;
      start -= kPi / 2;
      end -= kPi / 2;
    }
    const Vec3 center = V3(g.center);
    const Vec3 axis{a * std::cos(rotation), a * std::sin(rotation), 0};
    if (b == 0) {
      // A box with a zero extent draws a line (or, with both zero, a point); an ELLIPSE must
      // have a positive axis ratio, so the drawn figure is written instead.
      if (a == 0) return WritePoint(e, g.center);
      LineObject l;
      Chain(l.common, e, ObjectType::kLine, 0, Aci(e));
      l.start = {center.x - axis.x, center.y - axis.y, center.z};
      l.end = {center.x + axis.x, center.y + axis.y, center.z};
      Bound(l.start), Bound(l.end);
      Emit(l);
      return;
    }
    EllipseObject o;
    Chain(o.common, e, ObjectType::kEllipse, 0, Aci(e));
    o.center = center;
    o.major_axis = axis;
    o.axis_ratio = b / a;
    o.start_param = start;
    o.end_param = end;
    if (std::fabs(end - start) < kTwoPi - 1e-12) {
      o.start_param = NormalAngle(start);
      o.end_param = NormalAngle(end);
    }
    BoundCircle(center, a);
    Emit(o);
  }

  void Write(const Entity& e, const RectangleGeom& g) {
    const double w = Finite(g.width), h = Finite(g.height), r = Finite(g.rotation);
    const Vec3 c = V3(g.corner);
    const double ux = std::cos(r), uy = std::sin(r);
    LwpolylineObject o;
    o.points = {{c.x, c.y},
                {c.x + w * ux, c.y + w * uy},
                {c.x + w * ux - h * uy, c.y + w * uy + h * ux},
                {c.x - h * uy, c.y + h * ux}};
    o.flag = kLwClosed;
    if (c.z != 0) o.flag |= kLwElevation, o.elevation = c.z;
    for (const Vec2& p : o.points) Bound({p.x, p.y, c.z});
    if (fill_) WriteFill(e, 0);
    Chain(o.common, e, ObjectType::kLwpolyline, fill_ ? 1 : 0, Aci(e));
    SetThickness(o, e);
    Emit(o);
  }

  void Write(const Entity& e, const PolylineGeom& g) {
    const std::span<const Vertex> v = ctx_.doc.VerticesOf(g.vertices);
    if (v.size() >= 2 && Is3d(g)) return Write3d(e, g);
    if (v.size() == 1) return WritePoint(e, Point{v[0].x, v[0].y, v[0].z});  // a single vertex draws a point
    std::size_t n = v.size();
    bool closed = g.closed;
    // A closed polyline read from a file repeats its first vertex at the end.
    if (closed && n > 2 && v[n - 1].x == v[0].x && v[n - 1].y == v[0].y) --n;
    LwpolylineObject& o = polyline_;  // reused, so that its lists keep their memory
    o.common = EntityCommon{};
    o.points.clear();
    o.bulges.clear();
    o.widths.clear();
    o.flag = closed ? kLwClosed : 0;
    o.elevation = Finite(v[0].z);
    if (o.elevation != 0) o.flag |= kLwElevation;
    bool bulged = false;
    for (std::size_t i = 0; i < n; ++i) {
      o.points.push_back(V2(v[i]));
      bulged = bulged || v[i].bulge != 0;
      Bound({v[i].x, v[i].y, o.elevation});
    }
    if (bulged) {
      o.flag |= kLwBulges;
      for (std::size_t i = 0; i < n; ++i) o.bulges.push_back(Finite(v[i].bulge));
    }
    if (const std::span<const Vertex> widths = PolylineWidths(ctx_.doc, g); !widths.empty()) {
      o.flag |= kLwWidths;
      for (std::size_t i = 0; i < n; ++i) o.widths.push_back(LwWidth{Finite(widths[i].x), Finite(widths[i].y)});
    }
    if (fill_) WriteFill(e, 0);
    Chain(o.common, e, ObjectType::kLwpolyline, fill_ ? 1 : 0, Aci(e));
    SetThickness(o, e);
    Emit(o);
  }

  // The HATCH of the entity's fill, in the fill colour, as chained entity number `index`.
  void WriteFill(const Entity& e, std::uint32_t index) {
    HatchObject h;
    Chain(h.common, e, ObjectType::kHatch, index, FillAci(e));
    RecordOfHatch(*fill_, ctx_.text, h);
    Emit(h);
  }

  void Write(const Entity& e, const TextGeom& g) {
    const TextLayout& t = ctx_.doc.LayoutOf(g);
    if (t.kind == TextKind::kMultiline) {
      MtextObject o;
      Chain(o.common, e, ObjectType::kMtext, 0, Aci(e));
      o.insertion = V3(g.point);
      Bound(o.insertion);
      const double r = Finite(g.rotation);
      o.x_axis = {std::cos(r), std::sin(r), 0};
      o.text_height = Finite(g.height);
      o.attachment = t.attachment;
      o.drawing_dir = t.drawing_direction;
      o.rect_width = Finite(t.width);
      o.linespacing_style = t.line_spacing_style;
      o.linespacing_factor = Finite(t.line_spacing);
      o.text = ctx_.text.Of(ctx_.doc.TextOf(g.text));
      o.style = ctx_.TextStyleOf(t.style);
      Emit(o);
      return;
    }
    if (t.kind == TextKind::kAttributeDefinition) {
      AttribObject o = Attribute(g, t);
      Chain(o.text.common, e, ObjectType::kAttdef, 0, Aci(e));
      o.text.thickness = Thickness(e);
      Emit(o);
      return;
    }
    // A text, or an attribute without its insert (written as the text it shows).
    TextObject o = TextFields(g, t);
    Chain(o.common, e, ObjectType::kText, 0, Aci(e));
    o.thickness = Thickness(e);
    Emit(o);
  }

  // The TEXT fields of a single-line text (of any kind).
  TextObject TextFields(const TextGeom& g, const TextLayout& t) {
    const Vec3 p = V3(g.point);
    Bound(p);
    TextObject o;
    o.elevation = p.z;
    o.insertion = {p.x, p.y};
    o.height = Finite(g.height);
    o.rotation = NormalAngle(g.rotation);
    o.horizontal = static_cast<std::uint16_t>(t.align);
    o.vertical = static_cast<std::uint16_t>(t.baseline);
    o.generation = static_cast<std::uint16_t>(GenerationOf(t));
    if (t.Justified()) o.alignment = {Finite(t.alignment.x), Finite(t.alignment.y)};
    o.width_factor = Finite(t.width_factor);
    o.oblique = Finite(t.oblique);
    o.text = ctx_.text.Of(ctx_.doc.TextOf(g.text));
    o.style = ctx_.TextStyleOf(t.style);
    return o;
  }

  // The fields of an ATTRIB or ATTDEF.
  AttribObject Attribute(const TextGeom& g, const TextLayout& t) {
    AttribObject o;
    o.text = TextFields(g, t);
    o.tag = ctx_.text.Of(ctx_.doc.TextOf(t.tag));
    if (t.kind == TextKind::kAttributeDefinition) o.prompt = ctx_.text.Of(ctx_.doc.TextOf(t.prompt));
    o.flags = t.attribute_flags;
    o.field_length = t.field_length;
    return o;
  }

  // A DIMENSION with its points, its text and the block that draws it, in the standard
  // dimension style (the only one the file has).
  void Write(const Entity& e, const DimensionGeom& g) {
    if (g.arc) return WriteArcDimension(e, g);
    DimensionObject o;
    RecordOfDimension(g, o);
    Chain(o.common, e, static_cast<ObjectType>(o.common.prefix.type), 0, Aci(e));
    o.user_text = ctx_.text.Of(g.text);
    o.dimstyle = ctx_.standard.dimstyle_standard;
    o.block = ctx_.blocks[g.block].header;
    Bound(o.definition), Bound(o.first), Bound(o.second), Bound(o.third);
    Emit(o);
  }

  void WriteArcDimension(const Entity& e, const DimensionGeom& g) {
    ArcDimensionObject o;
    o.dim.common.prefix.type = kTypeArcDimension;
    RecordOfArcDimension(g, o);
    Chain(o.dim.common, e, static_cast<ObjectType>(kTypeArcDimension), 0, Aci(e));
    o.dim.user_text = ctx_.text.Of(g.text);
    o.dim.dimstyle = fixed::kDimstyleStandard;
    o.dim.block = ctx_.blocks[g.block].header;
    Bound(o.dim.definition), Bound(o.dim.first), Bound(o.dim.second), Bound(o.dim.third);
    Emit(o);
  }

  void Write(const Entity& e, const LeaderGeom& g) {
    LeaderObject o;
    RecordOfLeader(g, o);
    Chain(o.common, e, ObjectType::kLeader, 0, Aci(e));
    for (const Vec3& p : o.points) Bound(p);
    o.dimstyle = ctx_.standard.dimstyle_standard;
    Emit(o);
  }

  void Write(const Entity& e, const PointGeom& g) {
    PointObject o;
    Chain(o.common, e, ObjectType::kPoint, 0, Aci(e));
    o.thickness = Thickness(e);
    o.location = V3(g.location);
    Bound(o.location);
    Emit(o);
  }

  // An insert, with the attributes that follow it in the list (attributes_): INSERT with its
  // ATTRIBs (owned by it, chained among themselves) and a SEQEND.
  void Write(const Entity& e, const InsertGeom& g) {
    if (g.block >= ctx_.blocks.size()) Fail("DWG writer: an insert names a block that does not exist");
    const bool minsert = g.columns > 1 || g.rows > 1;
    InsertObject o;
    Chain(o.common, e, minsert ? ObjectType::kMinsert : ObjectType::kInsert, 0, Aci(e));
    o.insertion = V3(g.insertion);
    o.scale = V3(g.scale);
    o.rotation = Finite(g.rotation);
    o.extrusion = V3(g.extrusion);
    if (minsert) {
      o.columns = static_cast<std::uint16_t>(std::clamp(g.columns, 1, 0x7FFF));
      o.rows = static_cast<std::uint16_t>(std::clamp(g.rows, 1, 0x7FFF));
      o.column_spacing = Finite(g.column_spacing);
      o.row_spacing = Finite(g.row_spacing);
    }
    o.block_header = ctx_.blocks[g.block].header;
    const Handle insert = Slot(0);
    ctx_.blocks[g.block].inserts.push_back(insert);
    Bound(o.insertion);
    const auto n = static_cast<std::uint32_t>(attributes_.size());
    const Handle seqend = base_ + n + 1;
    o.has_attribs = n > 0;
    if (o.has_attribs) {
      o.first_attrib = Slot(1);
      o.last_attrib = Slot(n);
      o.seqend = seqend;
      for (std::uint32_t k = 1; k <= n; ++k) o.attribs.push_back(Slot(k));
    }
    Emit(o);
    if (!o.has_attribs) return;
    for (std::uint32_t k = 1; k <= n; ++k) {
      const Entity& a = attributes_[k - 1];
      const TextGeom& t = As<TextGeom>(a.geometry);
      AttribObject attrib = Attribute(t, ctx_.doc.LayoutOf(t));
      Own(attrib.text.common, a, ObjectType::kAttrib, Slot(k), insert, k == 1 ? 0 : Slot(k - 1),
          k == n ? 0 : Slot(k + 1));
      Extras(attrib.text.common, a);
      attrib.text.thickness = Thickness(a);
      Emit(attrib);
    }
    EndObject s;
    Own(s.common, e, ObjectType::kSeqend, seqend, insert, 0, 0);
    Emit(s);
  }

  void Write(const Entity& e, const SolidGeom& g) {
    const std::span<const Vertex> v = ctx_.doc.VerticesOf(g.corners);
    SolidObject o;
    Chain(o.common, e, g.trace ? ObjectType::kTrace : ObjectType::kSolid, 0, Aci(e));
    o.thickness = Thickness(e);
    for (std::size_t i = 0; i < 4; ++i) {
      const Vertex& c = v.empty() ? Vertex{} : v[std::min(i, v.size() - 1)];
      o.corners[i] = V2(c);
      Bound({c.x, c.y, c.z});
    }
    o.elevation = v.empty() ? 0 : Finite(v[0].z);
    Emit(o);
  }

  void Write(const Entity& e, const HatchGeom& g) {
    HatchObject h;
    Chain(h.common, e, ObjectType::kHatch, 0, e.fill_color != 0 ? FillAci(e) : Aci(e));
    RecordOfHatch(g, ctx_.text, h);
    for (const HatchLoop& loop : g.loops) {
      outline_.clear();
      AppendLoopOutline(loop, 0, outline_);
      for (const HatchPoint& p : outline_) Bound({p.x, p.y, h.elevation});
    }
    Emit(h);
  }

  void Write(const Entity& e, const PolyfaceGeom& g) {
    const std::span<const Vertex> verts = ctx_.doc.VerticesOf(g.vertices);
    const std::span<const Vertex> faces = ctx_.doc.VerticesOf(g.faces);
    if (verts.size() > 0x7FFF || faces.size() > 0x7FFF) Fail("DWG writer: polyface mesh too large");
    const Handle poly = Slot(0);
    const Handle first = base_ + 1;
    const Handle seqend = base_ + shape_.total - 1;
    const Handle last = seqend - 1;
    PolyfaceObject p;
    Chain(p.common, e, ObjectType::kPolylinePface, 0, Aci(e));
    p.num_vertices = static_cast<std::uint16_t>(verts.size());
    p.num_faces = static_cast<std::uint16_t>(faces.size());
    const bool empty = verts.empty() && faces.empty();
    p.first_vertex = empty ? 0 : first;
    p.last_vertex = empty ? 0 : last;
    p.seqend = seqend;
    if (ListsOwned() && !empty)
      for (Handle k = first; k <= last; ++k) p.vertices.push_back(k);
    Emit(p);
    Handle h = first;
    auto link = [&](Handle at) {
      return std::pair<Handle, Handle>{at == first ? 0 : at - 1, at == last ? 0 : at + 1};
    };
    for (const Vertex& v : verts) {
      VertexObject o;
      const auto [prev, next] = link(h);
      Own(o.common, e, ObjectType::kVertexPface, h, poly, prev, next);
      o.flags = kVertexPfaceLocation;
      o.point = V3(v);
      Bound(o.point);
      Emit(o);
      ++h;
    }
    for (const Vertex& f : faces) {
      FaceObject o;
      const auto [prev, next] = link(h);
      Own(o.common, e, ObjectType::kVertexPfaceFace, h, poly, prev, next);
      const double idx[4] = {f.x, f.y, f.z, f.bulge};
      for (std::size_t k = 0; k < 4; ++k) {
        const double r = std::round(Finite(idx[k]));
        if (r < -32768 || r > 32767) Fail("DWG writer: a face vertex number is out of range");
        o.index[k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(r));
      }
      Emit(o);
      ++h;
    }
    EndObject s;
    Own(s.common, e, ObjectType::kSeqend, seqend, poly, 0, 0);
    Emit(s);
  }

  // The polyline, its vertices row after row, its SEQEND.
  void Write(const Entity& e, const PolygonMeshGeom& g) {
    const std::span<const Vertex> verts = ctx_.doc.VerticesOf(g.vertices);
    const Handle poly = base_;
    const Handle first = poly + 1;
    const Handle seqend = poly + shape_.total - 1;
    const Handle last = seqend - 1;
    PolygonMeshObject p;
    Chain(p.common, e, ObjectType::kPolylineMesh, 0, Aci(e));
    p.flags = g.flags;
    p.surface_type = g.surface_type;
    p.m = g.m, p.n = g.n;
    p.m_density = g.m_density, p.n_density = g.n_density;
    p.first_vertex = verts.empty() ? 0 : first;
    p.last_vertex = verts.empty() ? 0 : last;
    p.seqend = seqend;
    if (ListsOwned())
      for (Handle k = first; k <= last; ++k) p.vertices.push_back(k);
    Emit(p);
    for (Handle h = first; h <= last; ++h) {
      VertexObject o;
      Own(o.common, e, ObjectType::kVertexMesh, h, poly, h == first ? 0 : h - 1, h == last ? 0 : h + 1);
      o.flags = kVertexPolygonMesh;
      o.point = V3(verts[static_cast<std::size_t>(h - first)]);
      Bound(o.point);
      Emit(o);
    }
    EndObject s;
    Own(s.common, e, ObjectType::kSeqend, seqend, poly, 0, 0);
    Emit(s);
  }

  // A spline by its control points when it has them (its fit points, which only say how it
  // was made, are then left out: the file holds one or the other), else by its fit points.
  void Write(const Entity& e, const SplineGeom& g) {
    SplineObject o;
    Chain(o.common, e, ObjectType::kSpline, 0, Aci(e));
    o.degree = static_cast<std::uint32_t>(std::max(1, g.degree));
    o.spline_flags = g.method_flags;
    if (!g.control_points.empty()) {
      o.scenario = kSplineByControlPoints;
      o.spline_flags &= ~kSplineFlagMethodFit;
      o.knot_parameter = kSplineKnotsCustom;
      o.closed = (g.flags & kSplineClosed) != 0;
      o.periodic = (g.flags & kSplinePeriodic) != 0;
      o.weighted = g.weights.size() == g.control_points.size();
      o.rational = o.weighted || (g.flags & kSplineRational) != 0;
      o.knot_tolerance = Finite(g.knot_tolerance);
      o.control_tolerance = Finite(g.control_tolerance);
      for (double k : g.knots) o.knots.push_back(Finite(k));
      for (const Point& p : g.control_points) {
        o.control_points.push_back(V3(p));
        Bound(o.control_points.back());
      }
      if (o.weighted)
        for (double w : g.weights) o.weights.push_back(Finite(w));
    } else {
      o.scenario = kSplineByFitPoints;
      o.spline_flags |= kSplineFlagMethodFit;
      o.knot_parameter = g.knot_parameter == kSplineKnotsCustom ? 0 : g.knot_parameter;
      o.fit_tolerance = Finite(g.fit_tolerance);
      o.start_tangent = V3(g.start_tangent);
      o.end_tangent = V3(g.end_tangent);
      for (const Point& p : g.fit_points) {
        o.fit_points.push_back(V3(p));
        Bound(o.fit_points.back());
      }
    }
    Emit(o);
  }

  void Write(const Entity& e, const Face3dGeom& g) {
    const std::span<const Vertex> v = ctx_.doc.VerticesOf(g.corners);
    Face3dObject o;
    Chain(o.common, e, ObjectType::kFace3d, 0, Aci(e));
    for (std::size_t i = 0; i < 4; ++i) {
      o.corners[i] = v.empty() ? Vec3{} : V3(v[std::min(i, v.size() - 1)]);
      Bound(o.corners[i]);
    }
    o.invisible_edges = g.invisible_edges;
    Emit(o);
  }

  // In the standard multiline style (the only one the file has); each vertex holds the
  // parameters of its two lines.
  void Write(const Entity& e, const MlineGeom& g) {
    MlineObject o;
    Chain(o.common, e, ObjectType::kMline, 0, Aci(e));
    o.scale = Finite(g.scale);
    o.justification = g.justification;
    o.base = V3(g.base);
    o.extrusion = V3(g.extrusion);
    o.flags = g.flags;
    o.lines = g.lines;
    if (g.vertices.size() > 0xFFFF) Fail("DWG writer: a multiline has too many vertices");
    for (const MlineVertex& v : g.vertices) {
      MlineVertexRecord& w = o.vertices.emplace_back();
      w.point = V3(v.point), w.direction = V3(v.direction), w.miter = V3(v.miter);
      Bound(w.point);
      w.lines.resize(o.lines);
      for (std::size_t k = 0; k < w.lines.size(); ++k) {
        if (k < v.segment_params.size()) w.lines[k].segment = v.segment_params[k];
        if (k < v.area_fill_params.size()) w.lines[k].area_fill = v.area_fill_params[k];
      }
    }
    o.style = ctx_.standard.mlinestyle_standard;
    Emit(o);
  }

  // The description as it was read; the wireframe's point and isolines, without its wires.
  void Write(const Entity& e, const ModelerGeom& g) {
    static constexpr ObjectType kTypes[] = {ObjectType::kRegion, ObjectType::k3dSolid, ObjectType::kBody};
    ModelerObject o;
    Chain(o.common, e, kTypes[static_cast<std::size_t>(g.kind)], 0, Aci(e));
    o.empty = false;
    o.unknown = g.unknown_bit;
    o.format = g.format;
    if (g.format == kModelerSat) {
      o.sat_blocks.push_back(SatText(g.data));  // one block: the files we have hold one a body
    } else {
      o.sab = g.data;
    }
    o.wireframe = g.has_wireframe;
    o.has_point = g.has_point;
    o.point = V3(g.point);
    o.isolines = g.isolines;
    if (g.has_point) Bound(o.point);
    Emit(o);
  }

  // A rectangular boundary is its two corners.
  void Write(const Entity& e, const WipeoutGeom& g) {
    RasterObject o;
    Chain(o.common, e, static_cast<ObjectType>(kTypeWipeout), 0, Aci(e));
    o.class_version = g.class_version;
    o.origin = V3(g.origin), o.u = V3(g.u), o.v = V3(g.v);
    o.size = {Finite(g.width), Finite(g.height)};
    o.display = g.display;
    o.clipping = g.clipping;
    o.brightness = g.brightness, o.contrast = g.contrast, o.fade = g.fade;
    o.clip_mode = g.clip_inside;
    o.clip_type = g.clip_type;
    for (const Point& p : g.clip) o.clip.push_back({Finite(p.x), Finite(p.y)});
    if (o.clip_type == kClipBoundaryRectangle) o.clip.resize(2);
    Bound(o.origin);
    Bound({o.origin.x + o.u.x * o.size.x + o.v.x * o.size.y, o.origin.y + o.u.y * o.size.x + o.v.y * o.size.y,
           o.origin.z + o.u.z * o.size.x + o.v.z * o.size.y});
    Emit(o);
  }

  // Its colour as read; from 2004 with its method (by layer, by block, an index, or the true
  // colour the file gave).
  void Write(const Entity& e, const LightGeom& g) {
    LightObject o;
    Chain(o.common, e, static_cast<ObjectType>(kTypeLight), 0, Aci(e));
    o.class_version = g.class_version;
    o.name = ctx_.text.Of(g.name);
    o.type = g.type;
    o.status = g.on;
    o.color.index = g.color;
    if (ctx_.stream.FileVersion() >= Version::R2004) {
      const std::uint32_t method = g.color == 256 ? kColorMethodByLayer : g.color == 0 ? kColorMethodByBlock : kColorMethodIndex;
      o.color.value = g.color_value != 0 ? g.color_value : method << 24 | (method == kColorMethodIndex ? g.color & 0xFFu : 0);
    }
    o.plot_glyph = g.plot_glyph;
    o.intensity = Finite(g.intensity);
    o.position = V3(g.position), o.target = V3(g.target);
    o.attenuation_type = g.attenuation_type;
    o.use_limits = g.use_attenuation_limits;
    o.start_limit = Finite(g.attenuation_start), o.end_limit = Finite(g.attenuation_end);
    o.hotspot = Finite(g.hotspot), o.falloff = Finite(g.falloff);
    o.cast_shadows = g.cast_shadows;
    o.shadow_type = g.shadow_type;
    o.shadow_map_size = g.shadow_map_size;
    o.shadow_softness = g.shadow_softness;
    Bound(o.position);
    Emit(o);
  }

  void Write(const Entity& e, const MeshGeom& g) {
    MeshObject o;
    Chain(o.common, e, static_cast<ObjectType>(kTypeMesh), 0, Aci(e));
    o.version = g.version;
    o.blend_crease = g.blend_crease;
    for (const Point& p : g.level_points) o.level_points.push_back(V3(p));
    for (const Point& p : g.vertices) {
      o.vertices.push_back(V3(p));
      Bound(o.vertices.back());
    }
    o.faces = g.faces;
    for (const MeshEdge& m : g.edges) o.edges.push_back({m.from, m.to});
    for (double c : g.creases) o.creases.push_back(Finite(c));
    o.bit1 = g.dwg_bit1, o.bit2 = g.dwg_bit2;
    Emit(o);
  }

  // In the standard dimension style (the only one the file has).
  void Write(const Entity& e, const ToleranceGeom& g) {
    ToleranceObject o;
    Chain(o.common, e, ObjectType::kTolerance, 0, Aci(e));
    o.insertion = V3(g.insertion);
    o.x_direction = V3(g.x_direction);
    o.extrusion = V3(g.extrusion);
    o.text = ctx_.text.Of(g.text);
    o.dimstyle = ctx_.standard.dimstyle_standard;
    Bound(o.insertion);
    Emit(o);
  }

  // The clip boundary is written when its entity came before the viewport (as CAD programs
  // order them); a later one is not known yet, and the viewport is written unclipped.
  void Write(const Entity& e, const ViewportGeom& g) {
    ViewportObject o;
    Chain(o.common, e, ObjectType::kViewport, 0, Aci(e));
    o.center = V3(g.center);
    o.width = Finite(g.width), o.height = Finite(g.height);
    o.view_target = V3(g.view_target), o.view_direction = V3(g.view_direction);
    o.view_twist = Finite(g.view_twist), o.view_height = Finite(g.view_height);
    o.lens_length = Finite(g.lens_length), o.front_clip = Finite(g.front_clip), o.back_clip = Finite(g.back_clip);
    o.snap_angle = Finite(g.snap_angle);
    o.view_center = {Finite(g.view_center_x), Finite(g.view_center_y)};
    o.snap_base = {Finite(g.snap_base_x), Finite(g.snap_base_y)};
    o.snap_spacing = {Finite(g.snap_spacing_x), Finite(g.snap_spacing_y)};
    o.grid_spacing = {Finite(g.grid_spacing_x), Finite(g.grid_spacing_y)};
    o.circle_zoom = static_cast<std::uint16_t>(g.circle_zoom);
    o.grid_major = static_cast<std::uint16_t>(g.grid_major);
    o.status = g.status;
    o.style_sheet = ctx_.text.Of(g.style_sheet);
    o.render_mode = g.render_mode;
    o.ucs_per_viewport = g.ucs_per_viewport, o.ucs_at_origin = g.ucs_at_origin;
    o.ucs_origin = V3(g.ucs_origin), o.ucs_x = V3(g.ucs_x), o.ucs_y = V3(g.ucs_y);
    o.ucs_elevation = Finite(g.ucs_elevation);
    o.ucs_ortho_view = static_cast<std::uint16_t>(g.ucs_ortho_view);
    o.shade_plot_mode = static_cast<std::uint16_t>(g.shade_plot_mode);
    if (Version() >= Version::R2004)
      o.ambient_color.value = kColorMethodIndex << 24 | o.ambient_color.index;
    for (std::uint32_t layer : g.frozen_layers)
      if (layer < ctx_.layers.size()) o.frozen_layers.push_back(ctx_.layers[layer]);
    if (g.clip_entity >= 0 && static_cast<std::size_t>(g.clip_entity) < written_.size())
      o.clip_boundary = written_[static_cast<std::size_t>(g.clip_entity)];
    if (o.clip_boundary == 0) o.status &= ~kViewportClipped;
    Emit(o);
    result_.viewports.push_back(o.common.prefix.handle);
  }

  void Write(const Entity& e, const XlineGeom& g) { WriteRay(e, ObjectType::kXline, g.base, g.direction); }
  void Write(const Entity& e, const RayGeom& g) { WriteRay(e, ObjectType::kRay, g.base, g.direction); }
  void WriteRay(const Entity& e, ObjectType type, const Point& base, const Point& direction) {
    RayObject o;
    Chain(o.common, e, type, 0, Aci(e));
    o.point = V3(base);
    o.direction = V3(direction);
    Bound(o.point);
    Emit(o);
  }

  void Write(const Entity&, const OtherGeom&) {}
  void Write(const Entity&, const TableGeom&) {}

  // The linetype record of a line style code, by layer and by block included.
  Handle LinetypeHandle(std::int32_t style) const {
    if (style == kLineStyleByLayer) return ctx_.standard.ltype_bylayer;
    if (style == kLineStyleByBlock) return ctx_.standard.ltype_byblock;
    const auto file_index = static_cast<std::int64_t>(style) - kFirstFileLineStyle;
    if (file_index >= 0 && static_cast<std::size_t>(file_index) < ctx_.file_linetypes.size())
      return ctx_.file_linetypes[static_cast<std::size_t>(file_index)];
    return ctx_.line_styles[static_cast<std::size_t>(LineStyleOf(style).code)];
  }
  // The STYLE record of a text style name (Standard's for a name the document lacks).
  Handle TextStyleHandle(const std::string& name) const {
    const std::int64_t found = ctx_.doc.FindTextStyle(name);
    return ctx_.TextStyleOf(found >= 0 ? static_cast<std::uint32_t>(found + 1) : 0);
  }
  Handle BlockHandle(std::uint32_t block) const {
    return block < ctx_.blocks.size() ? ctx_.blocks[block].header : 0;
  }
  // A colour of a multileader's part with its method (R2004+).
  static CmColor PartColor(const MleaderColor& c) {
    CmColor out = IndexColor(static_cast<std::uint16_t>(c.index));
    if (c.true_color >= 0) {
      out.value = kColorMethodTrueColor << 24 | FileRgbOf(c.true_color);
      return out;
    }
    const std::uint32_t method = c.index == kColorByLayer   ? kColorMethodByLayer
                                 : c.index == kColorByBlock ? kColorMethodByBlock
                                                            : kColorMethodIndex;
    out.value = method << 24 | (method == kColorMethodIndex ? static_cast<std::uint32_t>(c.index) & 0xFF : 0);
    return out;
  }
  static std::vector<MleaderBreakRecord> BreakRecords(const std::vector<MleaderBreak>& list) {
    std::vector<MleaderBreakRecord> out;
    for (const MleaderBreak& b : list) out.push_back({V3(b.start), V3(b.end)});
    return out;
  }

  // In the standard multileader style (the only one the file has), its texts in their text
  // styles; the attribute definitions of block labels are the file read's: not referred to.
  void Write(const Entity& e, const MultileaderGeom& g) {
    MultileaderObject o;
    Chain(o.common, e, static_cast<ObjectType>(kTypeMultileader), 0, Aci(e));
    o.class_version = g.class_version;
    const MleaderContext& c = g.context;
    MleaderContextRecord& x = o.context;
    for (const MleaderRoot& r : c.roots) {
      MleaderRootRecord& root = x.roots.emplace_back();
      root.has_landing_point = r.has_landing_point, root.has_dogleg = r.has_dogleg;
      root.landing_point = V3(r.landing_point), root.dogleg_direction = V3(r.dogleg_direction);
      root.breaks = BreakRecords(r.breaks);
      root.index = r.index;
      root.dogleg_length = Finite(r.dogleg_length);
      root.attach_direction = r.attach_direction;
      Bound(root.landing_point);
      for (const MleaderLine& l : r.lines) {
        MleaderLineRecord& line = root.lines.emplace_back();
        for (const Point& p : l.points) {
          line.points.push_back(V3(p));
          Bound(line.points.back());
        }
        line.breaks = BreakRecords(l.breaks);
        line.index = l.index;
        line.type = l.type;
        line.color = PartColor(l.color);
        line.ltype = LinetypeHandle(l.line_style);
        line.lineweight = static_cast<std::uint32_t>(l.lineweight);
        line.arrow_size = Finite(l.arrow_size);
        line.arrow = BlockHandle(l.arrow);
        line.overrides = l.overrides;
      }
    }
    x.scale = Finite(c.scale);
    x.content_base = V3(c.content_base);
    x.text_height = Finite(c.text_height), x.arrow_size = Finite(c.arrow_size), x.landing_gap = Finite(c.landing_gap);
    x.text_left = c.text_left, x.text_right = c.text_right;
    x.text_angle_type = c.text_angle_type, x.text_alignment = c.text_alignment;
    x.has_text = c.has_text;
    x.has_block = !c.has_text && c.has_block;
    if (x.has_text) {
      const MleaderText& t = c.text;
      MleaderTextRecord& y = x.text;
      y.text = ctx_.text.Of(t.text);
      y.normal = V3(t.normal);
      y.style = TextStyleHandle(t.style);
      y.location = V3(t.location), y.direction = V3(t.direction);
      y.rotation = Finite(t.rotation), y.width = Finite(t.width), y.height = Finite(t.height);
      y.line_spacing_factor = Finite(t.line_spacing_factor);
      y.line_spacing_style = t.line_spacing_style;
      y.color = PartColor(t.color);
      y.alignment = t.alignment, y.flow = t.flow;
      y.background_color = PartColor(t.background_color);
      y.background_scale = Finite(t.background_scale);
      y.background_transparency = t.background_transparency;
      y.background_fill = t.background_fill, y.background_mask = t.background_mask;
      y.column_type = t.column_type;
      y.auto_height = t.auto_height;
      y.column_width = Finite(t.column_width), y.column_gutter = Finite(t.column_gutter);
      y.column_flow_reversed = t.column_flow_reversed;
      y.column_sizes = t.column_sizes;
      y.word_break = t.word_break, y.unknown = t.unknown;
      Bound(y.location);
    }
    if (x.has_block) {
      const MleaderBlockContent& b = c.block;
      MleaderBlockRecord& y = x.block;
      y.block = BlockHandle(b.block);
      y.normal = V3(b.normal), y.location = V3(b.location), y.scale = V3(b.scale);
      y.rotation = Finite(b.rotation);
      y.color = PartColor(b.color);
      y.transform = b.transform;
      Bound(y.location);
    }
    x.base = V3(c.base), x.base_direction = V3(c.base_direction), x.base_vertical = V3(c.base_vertical);
    x.normal_reversed = c.normal_reversed;
    x.text_top = c.text_top, x.text_bottom = c.text_bottom;
    o.style = ctx_.mleaderstyle;
    o.overrides = g.overrides;
    o.leader_type = g.leader_type;
    o.line_color = PartColor(g.line_color);
    o.line_ltype = LinetypeHandle(g.line_style);
    o.lineweight = static_cast<std::uint32_t>(g.lineweight);
    o.landing = g.landing, o.dogleg = g.dogleg;
    o.landing_distance = Finite(g.landing_distance);
    o.arrow = BlockHandle(g.arrow);
    o.arrow_size = Finite(g.arrow_size);
    o.content_type = g.content_type;
    o.text_style = TextStyleHandle(g.text_style);
    o.text_left = g.text_left, o.text_right = g.text_right;
    o.text_angle_type = g.text_angle_type, o.text_alignment = g.text_alignment;
    o.text_color = PartColor(g.text_color);
    o.text_frame = g.text_frame;
    o.block = BlockHandle(g.block);
    o.block_color = PartColor(g.block_color);
    o.block_scale = V3(g.block_scale);
    o.block_rotation = Finite(g.block_rotation);
    o.block_connection = g.block_connection;
    o.annotative = g.annotative;
    for (const MleaderArrowhead& a : g.arrowheads) o.arrowheads.push_back({a.is_default, BlockHandle(a.block)});
    for (const MleaderBlockLabel& l : g.block_labels) o.labels.push_back({0, ctx_.text.Of(l.text), l.ui_index, Finite(l.width)});
    o.text_direction_negative = g.text_direction_negative;
    o.ipe_alignment = g.ipe_alignment, o.justification = g.justification;
    o.scale_factor = Finite(g.scale_factor);
    o.attach_direction = g.attach_direction, o.attach_top = g.attach_top, o.attach_bottom = g.attach_bottom;
    o.text_extended = g.text_extended;
    Emit(o);
  }

  void Bound(const Vec3& p) { ctx_.extents.Add(p.x, p.y, p.z); }
  void BoundCircle(const Vec3& c, double r) {
    ctx_.extents.Add(c.x - r, c.y - r, c.z);
    ctx_.extents.Add(c.x + r, c.y + r, c.z);
  }

  WriterContext& ctx_;
  std::span<const FileHandle> kept_;  // of the entities, as far as the file read had them
  std::span<const Entity> entities_;
  std::size_t index_ = 0;             // of the current entity in entities_
  std::uint32_t own_ = 0;             // its own part (OwnPartOf)
  Handle next_first_ = 0;             // NextFirst() of the current entity
  Handle owner_;
  std::uint8_t entmode_;
  bool more_after_ = false;
  Shape shape_;
  std::optional<HatchGeom> fill_;  // the hatch of the current entity's fill
  std::vector<HatchPoint> outline_;
  Handle base_ = 0;
  Handle prev_ = 0;
  ChainResult result_;
  LwpolylineObject polyline_;
  std::span<const Entity> attributes_;  // of the insert being written
  std::vector<Handle> written_;  // per entity of a list with viewports: its first handle, 0 when left out
};

}  // namespace

ChainResult WriteEntities(WriterContext& ctx, std::span<const Entity> entities, std::span<const FileHandle> kept,
                          Handle owner, std::uint8_t entmode) {
  return SpaceWriter(ctx, kept, owner, entmode).Write(entities);
}

}  // namespace vx::drawing::dwg

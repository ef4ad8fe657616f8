/*
 * Turns one entity record of an open file into an entity of the document. `Read` dispatches on the
 * record's type, reports the handle of the next entity in the chain through `next`, fills layer,
 * colour and extras through `SetAttributes`, and then builds the geometry, in world coordinates
 * where the record keeps its own plane. Handles are resolved through the lookup tables passed to
 * the constructor, and texts, vertices and layouts go into the document while the geometry holds
 * what adding them returned. Attributes of an insert collect in `followers_` and the clip boundary
 * of a viewport in `clip_boundary_`, both beside the entity itself. Old polylines and inserts
 * claim the vertex and attribute records they use, so that one record does not end up with two
 * owners.
 */
#include "drawing/dwg/reader/entity_reader.h"

#include <algorithm>
#include <cmath>

#include "drawing/dwg/objects/annotation_records.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/reader/extended_data_reader.h"
#include "drawing/dwg/reader/file_colors.h"
#include "drawing/dwg/objects/hatch_records.h"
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
#include "drawing/dwg/objects/mlinestyle.h"
#include "drawing/dwg/objects/mtext.h"
#include "drawing/dwg/objects/point.h"
#include "drawing/dwg/objects/polyface.h"
#include "drawing/dwg/objects/polygon_mesh.h"
#include "drawing/dwg/objects/ray.h"
#include "drawing/dwg/objects/solid.h"
#include "drawing/dwg/objects/spline.h"
#include "drawing/dwg/objects/text.h"
#include "drawing/dwg/objects/tolerance.h"
#include "drawing/dwg/objects/viewport.h"
#include "drawing/dwg/objects/wipeout.h"
#include "drawing/dwg/objects/reader_fields.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"
#include "drawing/model/ocs.h"
#include "drawing/model/polyline_widths.h"

namespace vx::drawing::dwg::reading {

namespace {

Point P(const Vec3& v) { return Point{v.x, v.y, v.z}; }
// Planar records keep their height once for the whole object, so callers pass the elevation as
// `z`; without it the point lies at height 0.
Point P(const Vec2& v, double z = 0) { return Point{v.x, v.y, z}; }

// The gradient of a HATCH record (R2004+), its colours as the document holds colours.
drawing::HatchGradient GradientOfRecord(const dwg::HatchGradient& g, Version version, const CodePage& code_page) {
  drawing::HatchGradient out;
  // A record without a gradient gives a default gradient with `on` false; its name, angle and
  // colours are not looked at.
  out.on = g.is_gradient != 0;
  if (!out.on) return out;
  out.name = TextFromFile(g.name, version, code_page);
  out.angle = g.angle;
  out.shift = g.shift;
  out.tint = g.tint;
  out.single_color = g.single_color != 0;
  // Each stop keeps its position value beside its colour, and the colour is split into an index
  // and a true colour because the document holds the two separately.
  for (const auto& [value, color] : g.colors) {
    const FileColor c = ObjectColorOf(color, version);
    out.colors.push_back({value, c.index, c.true_color});
  }
  return out;
}

// The next entity of a chain after the one with this common data.
std::uint64_t NextOf(const EntityCommon& c) { return c.nolinks ? c.prefix.handle + 1 : c.next; }

}  // namespace

// A handle missing from the table, 0 included unless the table lists it, falls back to the layer's
// line style, so a dangling reference never makes an entity unreadable.
std::int32_t TableLookups::LineStyleOf(std::uint64_t handle) const {
  auto it = linetypes.find(handle);
  return it == linetypes.end() ? kLineStyleByLayer : it->second;
}

// An unknown handle gives style 0, and the text is still kept.
std::uint32_t TableLookups::TextStyleOf(std::uint64_t handle) const {
  auto it = text_styles.find(handle);
  return it == text_styles.end() ? 0 : it->second;
}

// Only references are kept for the object source, document, tables and trees by the callers'
// design of long-lived objects, so all four have to outlive the reader.
EntityReader::EntityReader(ObjectSource& objects, Document& doc, const TableLookups& tables,
                           ObjectTreeReader& trees)
    : objects_(objects), doc_(doc), tables_(tables), trees_(trees) {}

// Remembers the last handle and its result, since neighbouring entities often share a linetype.
// The table must therefore not change while entities are being read, or a remembered answer would
// go stale.
std::int32_t EntityReader::LineStyleOf(std::uint64_t h) {
  if (h != last_linetype_handle_) {
    last_linetype_handle_ = h;
    last_line_style_ = tables_.LineStyleOf(h);
  }
  return last_line_style_;
}

// Works with a one-entry memory like `LineStyleOf`. A handle of no known layer gives layer 0, and
// that answer is remembered as well.
LayerId EntityReader::LayerOf(std::uint64_t h) {
  if (h == last_layer_handle_) return last_layer_;
  auto it = tables_.layers.find(h);
  LayerId id = it != tables_.layers.end() ? it->second : 0;
  last_layer_handle_ = h;
  last_layer_ = id;
  return id;
}

// The attributes every entity has: layer, colour, line style; and what it holds beyond them
// (extended data, linetype scale, transparency, visibility, extension dictionary) in the
// document's extras.
void EntityReader::SetAttributes(Entity& e, const EntityCommon& c) {
  // Everything beyond layer, colour and line style is gathered in `x` first and handed to the
  // document in one go further down.
  e.layer = static_cast<std::uint32_t>(LayerOf(c.layer));
  EntityExtras x;
  if (!c.prefix.eed.empty())
    x.xdata = XDataOf(c.prefix.eed, objects_.FileVersion(), *objects_.FileCodePage(),
                      XDataNames{tables_.applications, tables_.layers}, doc_, notes_, c.prefix.handle);
  x.linetype_scale = c.ltype_scale;
  // The transparency field counts only when the colour's flag bit announces it; otherwise the
  // default of the extras stands.
  if (c.color & kEncTransparency) x.transparency = c.transparency;
  // Only one bit of the field is tested, so other bits in it do not hide the entity.
  x.invisible = (c.invisibility & kInvisibleBit) != 0;
  if (objects_.FileVersion() >= Version::R2000) x.lineweight = LineweightBeyondPen(LineweightOfDwgIndex(c.lineweight));
  // The dictionary is read only when the handle is set and the record does not mark it as missing.
  // This has to come before the handle test below, which looks at the result.
  if (c.xdictionary != 0 && !c.xdictionary_missing) x.xdictionary = trees_.Dictionary(c.xdictionary);
  // The entity's own handle is kept only where something needs it: it has an extension dictionary,
  // or the object trees report the handle as referenced.
  if (x.xdictionary != 0 || trees_.Referenced(c.prefix.handle)) x.handle = c.prefix.handle;
  // This assignment replaces whatever extras the entity had. Thickness and other later additions
  // must therefore come after `SetAttributes`, or they would be lost.
  e.extras = doc_.AddExtras(std::move(x));
  FileColor color = EntityColorOf(c, objects_.FileVersion());
  // The document gets the index without its sign: -7 and 7 both become 7.
  e.color = color.index < 0 ? -color.index : color.index;
  e.true_color = color.true_color;
  e.standard_colors = true;
  // The two flag bits name the common styles directly, and only the remaining case needs the
  // linetype handle. The result holds for R2000 and later; for older files it is replaced below.
  switch (c.ltype_flags) {
    case kStyleByLayer: e.line_style = kLineStyleByLayer; break;
    case kStyleByBlock: e.line_style = kLineStyleByBlock; break;
    case kStyleContinuous: e.line_style = kLineStyleSolid; break;
    default: e.line_style = LineStyleOf(c.ltype); break;
  }
  // R13 and R14 have a single by-layer bit in place of the flags, so the switch's choice is
  // overwritten here. They have no lineweight either, which is why only the other branch sets a
  // pen width.
  if (objects_.FileVersion() < Version::R2000) e.line_style = c.is_bylayer_ltype ? kLineStyleByLayer : LineStyleOf(c.ltype);
  else e.pen_width = PenWidthOfLineweight(LineweightOfDwgIndex(c.lineweight));
}

// A thickness that is not finite is none: no file could hold it again.
void EntityReader::SetThickness(Entity& e, double thickness) {
  // Zero is left out too, so a flat entity gets no thickness entry. Call this after
  // `SetAttributes`, which sets the extras anew.
  if (thickness != 0 && std::isfinite(thickness)) doc_.ExtrasFor(e).thickness = thickness;
}

// The raw bytes are decoded by the file's version and code page, so strings from records must pass
// through here once, and only once, before they enter the document.
std::string EntityReader::Text(std::string_view raw) const { return TextFromFile(raw, objects_.FileVersion(), *objects_.FileCodePage()); }

// Adds a type name to the document's texts the first time it is met and returns the same id
// afterwards, so a thousand entities of one unsupported type share one text.
std::uint32_t EntityReader::TypeNameText(std::string_view name) {
  auto it = type_names_.find(std::string(name));
  if (it != type_names_.end()) return it->second;
  std::uint32_t t = doc_.AddText(std::string(name));
  type_names_.emplace(std::string(name), t);
  return t;
}

// The viewport's fields; its frozen layers by their positions (a handle of no layer is left
// out), the handle of its clip boundary kept for the caller, who knows the entities' handles.
ViewportGeom EntityReader::ViewportOf(const ViewportObject& o) {
  // Most fields are copied as they are; only the style sheet needs decoding and only the layers
  // need looking up.
  ViewportGeom g;
  g.center = P(o.center);
  g.width = o.width, g.height = o.height;
  g.view_target = P(o.view_target), g.view_direction = P(o.view_direction);
  g.view_twist = o.view_twist, g.view_height = o.view_height;
  g.view_center_x = o.view_center.x, g.view_center_y = o.view_center.y;
  g.lens_length = o.lens_length, g.front_clip = o.front_clip, g.back_clip = o.back_clip;
  g.snap_angle = o.snap_angle;
  g.snap_base_x = o.snap_base.x, g.snap_base_y = o.snap_base.y;
  g.snap_spacing_x = o.snap_spacing.x, g.snap_spacing_y = o.snap_spacing.y;
  g.grid_spacing_x = o.grid_spacing.x, g.grid_spacing_y = o.grid_spacing.y;
  g.circle_zoom = o.circle_zoom, g.grid_major = o.grid_major;
  g.status = o.status;
  g.style_sheet = Text(o.style_sheet);
  g.render_mode = o.render_mode;
  g.ucs_per_viewport = o.ucs_per_viewport, g.ucs_at_origin = o.ucs_at_origin;
  g.ucs_origin = P(o.ucs_origin), g.ucs_x = P(o.ucs_x), g.ucs_y = P(o.ucs_y);
  g.ucs_elevation = o.ucs_elevation;
  g.ucs_ortho_view = static_cast<std::int16_t>(o.ucs_ortho_view);
  g.shade_plot_mode = static_cast<std::int16_t>(o.shade_plot_mode);
  for (Handle h : o.frozen_layers) {
    auto it = tables_.layers.find(h);
    if (it != tables_.layers.end()) g.frozen_layers.push_back(static_cast<std::uint32_t>(it->second));
  }
  // Each viewport overwrites this member, so the caller has to take the value before the next
  // viewport is read.
  clip_boundary_ = o.clip_boundary;
  return g;
}

// Reads entity i of the given type into `e`; false when it is not kept on its own (vertices,
// SEQEND, BLOCK and ENDBLK are read with their owners).
bool EntityReader::Read(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next) {
  // The cases share one order: read the record, set `next`, set the attributes, then the thickness
  // where there is one, then the geometry. Because `next` is set right after the record, it
  // already holds the following handle if a later step throws.
  switch (type) {
    case kLine: {
      LineObject o = objects_.Read<LineObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      e.geometry = LineGeom{P(o.start), P(o.end)};
      return true;
    }
    case kCircle: {
      CircleObject o = objects_.Read<CircleObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      // The centre is stored in the circle's own plane, given by the extrusion, and is turned into
      // world coordinates here. The radius is the same in both.
      e.geometry = CircleGeom{OcsOf(P(o.extrusion)).ToWorld(P(o.center)), o.radius};
      return true;
    }
    case kArc: {
      ArcObject o = objects_.Read<ArcObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      Ocs ocs = OcsOf(P(o.extrusion));
      // Both angles are measured in the arc's own plane and are turned into world angles one by
      // one.
      double s = ocs.AngleToWorld(o.start_angle), t = ocs.AngleToWorld(o.end_angle);
      // Seen from the other side the arc runs the opposite way, so its ends trade places to keep
      // it counterclockwise. With extrusion (0, 0, -1) an arc from 0 to 90 degrees maps to 180 and
      // 90, and after the swap runs from 90 to 180.
      if (ocs.Mirrored()) std::swap(s, t);
      e.geometry = ArcGeom{ocs.ToWorld(P(o.center)), o.radius, s, t};
      return true;
    }
    case kEllipse: {
      EllipseObject o = objects_.Read<EllipseObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      EllipseGeom g;
      g.center = P(o.center);
      // The record gives the major axis as a vector from the centre, so its length is the half
      // axis. For (3, 4, 0) and a ratio of 0.5 the half axes are 5 and 2.5, and the extents below
      // 10 and 5.
      g.semi_major = std::hypot(o.major_axis.x, o.major_axis.y, o.major_axis.z);
      g.semi_minor = g.semi_major * o.axis_ratio;
      g.rotation = std::atan2(o.major_axis.y, o.major_axis.x);
      g.start_angle = o.start_param;
      g.end_angle = o.end_param;
      // With the extrusion pointing down the parameter runs the other way round, so both ends
      // change sign and swap: 0 to 1.5 becomes -1.5 to 0. The results may be negative; they are
      // not brought back into one turn.
      if (Normalized(P(o.extrusion)).z < 0) {
        g.start_angle = -o.end_param;
        g.end_angle = -o.start_param;
      }
      g.x_extent = 2 * g.semi_major;
      g.y_extent = 2 * g.semi_minor;
      g.from_file = true;
      e.geometry = g;
      return true;
    }
    case kPoint: {
      PointObject o = objects_.Read<PointObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      e.geometry = PointGeom{P(o.location)};
      return true;
    }
    case kText: {
      TextObject o = objects_.Read<TextObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      // A plain text has no tag, prompt or attribute flags, so an untouched layout is passed.
      TextLayout layout;
      e.geometry = LineText(o, layout);
      return true;
    }
    case kAttdef: {
      AttribObject o = objects_.Read<AttribObject>(i);
      next = NextOf(o.text.common);
      SetAttributes(e, o.text.common);
      SetThickness(e, o.text.thickness);
      // A definition that is not single-line keeps its attributes but only its type's name as
      // geometry, so it stays in its place in the entity order.
      if (o.type != kAttribSingleLine) e.geometry = OtherGeom{TypeNameText(objects_.DxfNameOf(type))};
      else e.geometry = Attribute(o, TextKind::kAttributeDefinition);
      return true;
    }
    case kMText: {
      MtextObject o = objects_.Read<MtextObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      TextGeom g;
      g.text = doc_.AddText(Text(o.text));
      g.point = P(o.insertion);
      g.height = o.text_height;
      // MTEXT gives its direction as a vector rather than an angle: an x axis of (0, 1, 0) becomes
      // a quarter turn.
      g.rotation = std::atan2(o.x_axis.y, o.x_axis.x);
      TextLayout layout = MultilineLayoutOf(o.attachment, o.rect_width, o.linespacing_style, o.linespacing_factor,
                                            o.drawing_dir);
      // The style is filled in here because the layout function gets no handle; it has to happen
      // before the layout is added to the document.
      layout.style = tables_.TextStyleOf(o.style);
      g.layout = doc_.AddTextLayout(layout);
      e.geometry = g;
      return true;
    }
    case kSolid:
    case kTrace: {
      SolidObject o = objects_.Read<SolidObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      Ocs ocs = OcsOf(P(o.extrusion));
      Vertex corners[4];
      for (std::size_t k = 0; k < 4; ++k) {
        // The four corners are planar and share the record's elevation, so each gets its height
        // before it is turned into world coordinates. They keep the order of the file.
        Point p = ocs.ToWorld(P(o.corners[k], o.elevation));
        corners[k] = Vertex{p.x, p.y, p.z, 0};
      }
      e.geometry = SolidGeom{doc_.AddVertices(corners), type == kTrace};
      return true;
    }
    case kRegion:
    case k3dSolid:
    case kBody: {
      ModelerObject o = objects_.Read<ModelerObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      ModelerGeom g;
      g.kind = type == kRegion ? ModelerKind::kRegion : type == kBody ? ModelerKind::kBody : ModelerKind::kSolid;
      // When the record is empty or marks its data as kept elsewhere, only the kind is stored, and
      // the other fields of the geometry keep their defaults.
      if (!o.empty && !o.common.has_ds_data) {
        g.format = o.format;
        if (o.format == kModelerSat) {
          // The text form comes in several blocks; each is decoded by itself and the results are
          // joined in file order into one string.
          for (const std::string& b : o.sat_blocks) g.data += SatText(b);
        } else {
          g.data = std::move(o.sab);
        }
        g.unknown_bit = o.unknown;
        g.has_wireframe = o.wireframe;
        g.has_point = o.has_point;
        g.point = P(o.point);
        g.isolines = o.isolines;
      }
      e.geometry = std::move(g);
      return true;
    }
    case kSpline: {
      SplineObject o = objects_.Read<SplineObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      e.geometry = SplineOf(o);
      return true;
    }
    case k3dFace: {
      Face3dObject o = objects_.Read<Face3dObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      Vertex corners[4];
      // The corners of a 3DFACE are stored in world coordinates already, each with its own height,
      // so no plane is applied.
      for (std::size_t k = 0; k < 4; ++k) corners[k] = Vertex{o.corners[k].x, o.corners[k].y, o.corners[k].z, 0};
      e.geometry = Face3dGeom{doc_.AddVertices(corners), o.invisible_edges};
      return true;
    }
    case kMLine: {
      MlineObject o = objects_.Read<MlineObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      MlineGeom g;
      // The style is kept by name, not by handle, so a handle that leads to no readable style
      // leaves it empty.
      g.style = MlineStyleName(o.style);
      g.lines = o.lines;
      g.scale = o.scale;
      g.justification = o.justification;
      g.flags = o.flags;
      g.base = P(o.base);
      g.extrusion = P(o.extrusion);
      for (const MlineVertexRecord& v : o.vertices) {
        MlineVertex& w = g.vertices.emplace_back();
        w.point = P(v.point), w.direction = P(v.direction), w.miter = P(v.miter);
        // Every vertex holds one set of parameters per line of the style, and both lists are
        // filled in step: entry k of each belongs to line k.
        for (const MlineLineRecord& l : v.lines) {
          w.segment_params.push_back(l.segment);
          w.area_fill_params.push_back(l.area_fill);
        }
      }
      e.geometry = std::move(g);
      return true;
    }
    case kTolerance: {
      ToleranceObject o = objects_.Read<ToleranceObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      e.geometry = ToleranceGeom{P(o.insertion), P(o.x_direction), P(o.extrusion), Text(o.text)};
      return true;
    }
    case kViewport: {
      ViewportObject o = objects_.Read<ViewportObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      // The geometry is stored first because the step for old files changes the viewport in place.
      // That step also reads the extended data from the extras, so `SetAttributes` has to have
      // run.
      e.geometry = ViewportOf(o);
      // R13 and R14 keep the view in the extended data.
      if (objects_.FileVersion() < Version::R2000)
        ViewFromExtendedData(doc_.ExtrasOf(e).xdata, doc_, As<ViewportGeom>(e.geometry));
      return true;
    }
    case kRay:
    case kXline: {
      RayObject o = objects_.Read<RayObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      if (type == kRay) e.geometry = RayGeom{P(o.point), P(o.direction)};
      else e.geometry = XlineGeom{P(o.point), P(o.direction)};
      return true;
    }
    case kInsert:
    case kMinsert: {
      InsertObject o;
      // INSERT and MINSERT share one record type, so the fields are read through the open reader
      // with a flag that says whether the row and column fields are present.
      FieldReader io = objects_.Open(i);
      InsertFields(io, o, type == kMinsert);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      auto it = tables_.blocks.find(o.block_header);
      // An insert without its block has nothing to show, so the read fails with a message instead
      // of keeping it.
      if (it == tables_.blocks.end()) FormatFail("it inserts the unknown block " + Hex(o.block_header));
      InsertGeom g;
      g.block = it->second;
      g.insertion = P(o.insertion);
      g.scale = P(o.scale);
      g.rotation = o.rotation;
      g.extrusion = P(o.extrusion);
      if (type == kMinsert) {
        // Counts below 1 are raised to 1, so 0 columns and 3 rows still place one column of 3. A
        // plain INSERT skips this and keeps the defaults.
        g.columns = std::max<std::int32_t>(1, o.columns);
        g.rows = std::max<std::int32_t>(1, o.rows);
        g.column_spacing = o.column_spacing;
        g.row_spacing = o.row_spacing;
      }
      e.geometry = g;
      // The attributes are separate records. They go into `followers_` and not into `e`, so the
      // insert itself is complete at this point.
      if (o.has_attribs) Attributes(o);
      return true;
    }
    case kLwPolyline: {
      LwpolylineObject o = objects_.Read<LwpolylineObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      SetThickness(e, o.thickness);
      Ocs ocs = OcsOf(P(o.extrusion));
      // The vertex buffer is a member used again for each polyline to save allocations. It must be
      // cleared first, and nothing may hold on to its contents after the vertices are added.
      std::vector<Vertex>& v = scratch_;
      v.clear();
      bool bulged = false;
      for (std::size_t k = 0; k < o.points.size(); ++k) {
        Point p = ocs.ToWorld(P(o.points[k], o.elevation));
        // The list of bulges may be shorter than the list of points; the points beyond it get
        // straight segments.
        double bulge = k < o.bulges.size() ? o.bulges[k] : 0.0;
        // A bulge's sign tells on which side the arc lies, and a mirrored plane turns that round:
        // 0.5 becomes -0.5.
        if (ocs.Mirrored()) bulge = -bulge;
        bulged |= bulge != 0;
        v.push_back(Vertex{p.x, p.y, p.z, bulge});
      }
      const bool closed = (o.flag & kLwClosed) != 0;
      // This appends a closing vertex to `v` when the polyline is closed, so the widths below are
      // counted from the record's points and not from `v`.
      Polyline(e, v, closed, false, bulged);
      // A `Vertex` serves here as a pair: x is the start width and y the end width of the segment
      // that begins at that point.
      std::vector<Vertex> widths;
      for (std::size_t k = 0; k < o.points.size(); ++k) {
        // A point with its own widths uses them and any other takes the constant width. With 4
        // points, 2 width pairs and a constant width of 0.1, the last two points get 0.1 at both
        // ends.
        if (k < o.widths.size()) widths.push_back(Vertex{o.widths[k].start, o.widths[k].end, 0, 0});
        else widths.push_back(Vertex{o.const_width, o.const_width, 0, 0});
      }
      // The widths are attached to the polyline geometry stored in `e`, so `Polyline` must have
      // run before this.
      SetPolylineWidths(doc_, As<PolylineGeom>(e.geometry), std::move(widths), closed);
      return true;
    }
    case kPolyline2d:
    case kPolyline3d:
    case kPolylinePface:
    case kPolylineMesh:
      return OldPolyline(i, type, e, next);
    case kHatch: {
      HatchObject o = objects_.Read<HatchObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      // The gradient is converted apart from the rest and set afterwards, so that its colours come
      // out in the document's form.
      HatchGeom hatch = HatchOfRecord(o, objects_.FileVersion(), *objects_.FileCodePage());
      hatch.gradient = GradientOfRecord(o.gradient, objects_.FileVersion(), *objects_.FileCodePage());
      e.geometry = std::move(hatch);
      return true;
    }
    case kLeader: {
      LeaderObject o = objects_.Read<LeaderObject>(i);
      next = NextOf(o.common);
      SetAttributes(e, o.common);
      e.geometry = LeaderOfRecord(o, tables_.arrow_size);
      return true;
    }
    default: {
      if (type >= kDimensionFirst && type <= kDimensionLast) {
        DimensionObject o = objects_.Read<DimensionObject>(i);
        next = NextOf(o.common);
        SetAttributes(e, o.common);
        auto it = tables_.blocks.find(o.block);
        // Unlike an insert, a dimension whose block is unknown is kept, with `kNoBlock` in place
        // of the block.
        DimensionGeom g = DimensionOfRecord(o, it == tables_.blocks.end() ? kNoBlock : it->second);
        // The conversion hands on the text as raw bytes, so it is decoded here.
        g.text = Text(g.text);
        e.geometry = std::move(g);
        return true;
      }
      // Numbers from `kFirstClass` on are assigned by each file's own class table, so these types
      // are recognised by name and not by number.
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "WIPEOUT") {
        RasterObject o = objects_.Read<RasterObject>(i);
        next = NextOf(o.common);
        SetAttributes(e, o.common);
        WipeoutGeom g;
        g.class_version = o.class_version;
        g.origin = P(o.origin), g.u = P(o.u), g.v = P(o.v);
        g.width = o.size.x, g.height = o.size.y;
        g.display = o.display;
        g.clipping = o.clipping;
        g.brightness = o.brightness, g.contrast = o.contrast, g.fade = o.fade;
        g.clip_inside = o.clip_mode;
        g.clip_type = o.clip_type;
        // The clip outline is planar, and its points get height 0.
        for (const Vec2& p : o.clip) g.clip.push_back(P(p));
        e.geometry = std::move(g);
        return true;
      }
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "ARC_DIMENSION") {
        ArcDimensionObject o = objects_.Read<ArcDimensionObject>(i);
        next = NextOf(o.dim.common);
        SetAttributes(e, o.dim.common);
        auto it = tables_.blocks.find(o.dim.block);
        DimensionGeom g = ArcDimensionOfRecord(o, it == tables_.blocks.end() ? kNoBlock : it->second);
        g.text = Text(g.text);
        e.geometry = std::move(g);
        return true;
      }
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "LIGHT") {
        LightObject o = objects_.Read<LightObject>(i);
        next = NextOf(o.common);
        SetAttributes(e, o.common);
        LightGeom g;
        g.class_version = o.class_version;
        g.name = Text(o.name);
        g.type = o.type;
        g.on = o.status;
        g.color = o.color.index;
        // From R2004 on the colour says in its method how it is to be read, so the index taken
        // above is replaced for three methods: an index sits in the low byte (a value ending in
        // 0x05 gives 5), by layer is 256 and by block is 0. With another method the index stays.
        if (objects_.FileVersion() >= Version::R2004) {
          g.color_value = o.color.value;
          if (o.color.Method() == kColorMethodIndex) g.color = static_cast<std::uint16_t>(o.color.value & 0xFF);
          else if (o.color.Method() == kColorMethodByLayer) g.color = 256;
          else if (o.color.Method() == kColorMethodByBlock) g.color = 0;
        }
        g.plot_glyph = o.plot_glyph;
        g.intensity = o.intensity;
        g.position = P(o.position), g.target = P(o.target);
        g.attenuation_type = o.attenuation_type;
        g.use_attenuation_limits = o.use_limits;
        g.attenuation_start = o.start_limit, g.attenuation_end = o.end_limit;
        g.hotspot = o.hotspot, g.falloff = o.falloff;
        g.cast_shadows = o.cast_shadows;
        g.shadow_type = o.shadow_type;
        g.shadow_map_size = o.shadow_map_size;
        g.shadow_softness = o.shadow_softness;
        e.geometry = std::move(g);
        return true;
      }
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "MESH") {
        MeshObject o = objects_.Read<MeshObject>(i);
        next = NextOf(o.common);
        SetAttributes(e, o.common);
        MeshGeom g;
        g.version = o.version;
        g.blend_crease = o.blend_crease;
        // The level is not a field of its own here but the number of level points in the record.
        g.level = static_cast<std::uint32_t>(o.level_points.size());
        for (const Vec3& p : o.level_points) g.level_points.push_back(P(p));
        for (const Vec3& p : o.vertices) g.vertices.push_back(P(p));
        g.faces = std::move(o.faces);
        for (const MeshEdgeRecord& r : o.edges) g.edges.push_back({r.from, r.to});
        g.creases = std::move(o.creases);
        g.dwg_bit1 = o.bit1, g.dwg_bit2 = o.bit2;
        e.geometry = std::move(g);
        return true;
      }
      // A multileader whose data do not read as one (a version that lacks them) stays an
      // "other" entity.
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "MULTILEADER" && objects_.FileVersion() >= Version::R2000) {
        // Only a format error is caught. The record is then read again further down, with just its
        // common data.
        try {
          return Multileader(i, e, next);
        } catch (const DwgFormatError&) {
          // The failed attempt may have filled part of the entity, so it starts again from an
          // empty one. The general case at the end then sets its attributes and type name.
          e = Entity{OtherGeom{}};
        }
      }
      // A table: placed as an insert of the block that draws its cells. Its data begin with
      // an insert's in every version (the DXF saves of the corpus's drawings place theirs the
      // same), and its block comes first after the common handles; the rest is not read.
      if (type >= kFirstClass && objects_.DxfNameOf(type) == "ACAD_TABLE") {
        try {
          InsertObject o;
          FieldReader io = objects_.Open(i);
          InsertFields(io, o, false);
          auto it = tables_.blocks.find(o.block_header);
          // Nothing is written to `e` before the block is found. A table without a known block, or
          // one whose fields cannot be read, goes on to the general case and becomes an "other"
          // entity.
          if (it != tables_.blocks.end()) {
            next = NextOf(o.common);
            SetAttributes(e, o.common);
            e.geometry = TableGeom{InsertGeom{it->second, P(o.insertion), P(o.scale), o.rotation, P(o.extrusion)}};
            return true;
          }
        } catch (const DwgFormatError&) {
        }
      }
      // The general case reads only the data common to entities, enough for the chain, the layer
      // and the colour of a type with no case of its own.
      EntityOnlyObject o = objects_.Read<EntityOnlyObject>(i);
      next = NextOf(o.common);
      // These belong to an owner or frame a block. `next` is already set, so the caller can step
      // over them along the chain.
      if (type == kVertex2d || type == kVertex3d || type == kVertexMesh || type == kVertexPface ||
          type == kVertexPfaceFace || type == kSeqend || type == kBlock || type == kEndblk)
        return false;
      SetAttributes(e, o.common);
      e.geometry = OtherGeom{TypeNameText(objects_.DxfNameOf(type))};
      return true;
    }
  }
}

// The name of the multiline style of this handle (empty when the file has no such style).
std::string EntityReader::MlineStyleName(std::uint64_t handle) {
  // Names are remembered by handle, so many multilines of one style read its record once.
  auto known = mline_styles_.find(handle);
  if (known != mline_styles_.end()) return known->second;
  std::string name;
  const std::ptrdiff_t at = objects_.FindNear(handle, -1);
  // The type is checked before reading, since a handle may lead to some other object whose bytes
  // would be read as a style.
  if (at >= 0 && objects_.TypeAt(static_cast<std::size_t>(at)) == kMlinestyleType) {
    try {
      name = Text(objects_.Read<MlinestyleObject>(static_cast<std::size_t>(at)).name);
    } catch (const DwgFormatError&) {
    }
  }
  // An empty name is remembered too, so a missing or unreadable style is not searched for again.
  mline_styles_.emplace(handle, name);
  return name;
}

// A spline as the document keeps it: the flags in their DXF form.
SplineGeom EntityReader::SplineOf(const SplineObject& o) {
  SplineGeom g;
  // The limit is applied while the value is unsigned, so a huge degree cannot turn negative in the
  // conversion: 40000 becomes 32767.
  g.degree = static_cast<std::int32_t>(std::min<std::uint32_t>(o.degree, 0x7FFF));
  g.method_flags = o.spline_flags;
  g.knot_parameter = o.knot_parameter;
  // A spline given by fit points has no knots, control points or weights to copy, so it returns
  // early, and the fields below keep their defaults.
  if (o.scenario == kSplineByFitPoints) {
    g.fit_tolerance = o.fit_tolerance;
    g.start_tangent = P(o.start_tangent);
    g.end_tangent = P(o.end_tangent);
    for (const Vec3& p : o.fit_points) g.fit_points.push_back(P(p));
    return g;
  }
  g.flags = (o.closed ? kSplineClosed : 0) | (o.periodic ? kSplinePeriodic : 0) | (o.rational ? kSplineRational : 0);
  g.knot_tolerance = o.knot_tolerance;
  g.control_tolerance = o.control_tolerance;
  g.knots = o.knots;
  for (const Vec3& p : o.control_points) g.control_points.push_back(P(p));
  // Without the weighted flag the list stays empty, which differs from a list of equal weights.
  if (o.weighted) g.weights = o.weights;
  return g;
}

// A single-line text from its TEXT fields, its layout from `layout` (kind, attribute fields)
// and the fields' justification.
TextGeom EntityReader::LineText(const TextObject& o, TextLayout layout) {
  // TEXT keeps its points as planar coordinates with one elevation, and its rotation in the same
  // plane; all three are brought to the world with this one system.
  Ocs ocs = OcsOf(P(o.extrusion));
  TextGeom g;
  g.text = doc_.AddText(Text(o.text));
  g.point = ocs.ToWorld(P(o.insertion, o.elevation));
  g.height = o.height;
  g.rotation = ocs.AngleToWorld(o.rotation);
  // The layout is built afresh from the justification fields, so what the caller put into `layout`
  // is copied over afterwards. A new attribute field in the layout needs its own line here, or it
  // is lost.
  TextLayout placed = LineLayoutOf(o.horizontal, o.vertical, o.generation, ocs.ToWorld(P(o.alignment, o.elevation)),
                                   o.width_factor, o.oblique);
  placed.kind = layout.kind;
  placed.tag = layout.tag;
  placed.prompt = layout.prompt;
  placed.attribute_flags = layout.attribute_flags;
  placed.field_length = layout.field_length;
  placed.style = tables_.TextStyleOf(o.style);
  g.layout = doc_.AddTextLayout(placed);
  return g;
}

TextGeom EntityReader::Attribute(const AttribObject& o, TextKind kind) {
  TextLayout layout;
  layout.kind = kind;
  layout.tag = doc_.AddText(Text(o.tag));
  // Only a definition has a prompt; for an attribute of an insert the field stays at its default.
  if (kind == TextKind::kAttributeDefinition) layout.prompt = doc_.AddText(Text(o.prompt));
  layout.attribute_flags = o.flags;
  layout.field_length = o.field_length;
  return LineText(o.text, layout);
}

// The ATTRIBs of an insert, which follow it in the document: listed (R2004+), or chained from
// the first to the last. An attribute that cannot be read ends them; the insert stays.
void EntityReader::Attributes(const InsertObject& insert) {
  // A filled list decides the way through the attributes; only when it is empty are the links from
  // record to record followed.
  std::vector<std::uint64_t> handles = insert.attribs;
  const bool chained = handles.empty();
  std::uint64_t h = chained ? insert.first_attrib : 0;
  std::ptrdiff_t hint = -1;
  // The limit is the number of objects in the file, so links that form a circle cannot keep the
  // loop running.
  for (std::size_t k = 0; k <= objects_.Count(); ++k) {
    if (chained && h == 0) return;
    if (!chained && k >= handles.size()) return;
    const std::uint64_t handle = chained ? h : handles[k];
    std::ptrdiff_t at = objects_.FindNear(handle, hint);
    // The walk ends at a handle that is not found, at an object of another type, or at an
    // attribute already claimed, and keeps those read so far.
    if (at < 0 || objects_.TypeAt(static_cast<std::size_t>(at)) != kAttrib ||
        !objects_.Claim(static_cast<std::size_t>(at)))
      return;
    hint = at;
    Follower f;
    try {
      AttribObject o = objects_.Read<AttribObject>(static_cast<std::size_t>(at));
      // The next handle is worked out before the type test below, so that skipping a multi-line
      // attribute still moves on. At the insert's last attribute it becomes 0, because that
      // record's own link may lead out of the chain.
      if (chained) h = handle == insert.last_attrib ? 0 : NextOf(o.text.common);
      if (o.type != kAttribSingleLine) continue;  // multi-line attributes (2018+) are not read
      SetAttributes(f.entity, o.text.common);
      SetThickness(f.entity, o.text.thickness);
      f.entity.geometry = Attribute(o, TextKind::kAttribute);
      f.handle = handle;
      // Added only once it is complete, so an attribute that fails midway leaves no half-filled
      // entry.
      followers_.push_back(std::move(f));
    } catch (const DwgFormatError&) {
      return;
    }
  }
}

// A polyline from a vertex list: a closed one gets its first vertex repeated at the end.
bool EntityReader::Polyline(Entity& e, std::vector<Vertex>& v, bool closed, bool three_d, bool bulged) {
  // Changes the caller's list: three vertices of a closed polyline become four. An empty list
  // stays empty.
  if (closed && !v.empty()) {
    Vertex first = v.front();
    // No segment starts at the repeated vertex, so it must not carry the bulge of the first one.
    first.bulge = 0;
    v.push_back(first);
  }
  PolylineGeom g;
  g.vertices = doc_.AddVertices(v);
  g.closed = closed;
  g.plines_3d = three_d;
  e.geometry = g;
  e.bulged = bulged;
  return true;
}

// POLYLINE_2D, POLYLINE_3D, POLYFACE and POLYLINE_MESH: the entity, then its vertices from the
// first to the last (their own chain), then SEQEND.
bool EntityReader::OldPolyline(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next) {
  Polyline2dObject p2;
  Polyline3dObject p3;
  PolyfaceObject pf;
  PolygonMeshObject pm;
  std::uint64_t first = 0, last = 0;
  // Points into one of the four records above, so they have to live until the walk over the
  // vertices is over.
  const std::vector<Handle>* listed = nullptr;  // R2004+: the vertices, listed
  // Stays 0 for polygon meshes and polyfaces, so the spline test below does not drop vertices of
  // theirs.
  std::uint16_t flags = 0;
  if (type == kPolyline2d) {
    p2 = objects_.Read<Polyline2dObject>(i);
    next = NextOf(p2.common);
    SetAttributes(e, p2.common);
    SetThickness(e, p2.thickness);
    first = p2.first_vertex, last = p2.last_vertex, flags = p2.flags, listed = &p2.vertices;
  } else if (type == kPolyline3d) {
    p3 = objects_.Read<Polyline3dObject>(i);
    next = NextOf(p3.common);
    SetAttributes(e, p3.common);
    first = p3.first_vertex, last = p3.last_vertex, flags = p3.flags, listed = &p3.vertices;
  } else if (type == kPolylineMesh) {
    pm = objects_.Read<PolygonMeshObject>(i);
    next = NextOf(pm.common);
    SetAttributes(e, pm.common);
    first = pm.first_vertex, last = pm.last_vertex, listed = &pm.vertices;
  } else {
    pf = objects_.Read<PolyfaceObject>(i);
    next = NextOf(pf.common);
    SetAttributes(e, pf.common);
    first = pf.first_vertex, last = pf.last_vertex, listed = &pf.vertices;
  }
  const bool by_list = objects_.FileVersion() >= Version::R2004;
  std::size_t listed_at = 0;
  // From R2004 on the record's list replaces the links, and the first and last handles are not
  // used; an empty list gives a polyline without vertices.
  if (by_list) first = listed->empty() ? 0 : listed->front();
  Ocs ocs = OcsOf(P(p2.extrusion));
  std::vector<Vertex> v;
  std::vector<Vertex> faces;
  bool bulged = false;
  bool spline = flags & kPolylineSplineFit;
  std::uint64_t h = first;
  std::size_t steps = 0;
  std::ptrdiff_t hint = -1;
  // The step count is bounded by the number of objects, which ends the walk even if the handles
  // never reach 0.
  while (h != 0 && ++steps <= objects_.Count()) {
    std::ptrdiff_t k = objects_.FindNear(h, hint);
    if (k < 0) FormatFail("its vertex " + Hex(h) + " is missing");
    hint = k;
    auto at = static_cast<std::size_t>(k);
    // A claim works once per object, so links that circle back, or a vertex that another polyline
    // has taken, end in an error and not in doubled vertices.
    if (!objects_.Claim(at)) FormatFail("its vertex chain runs into " + Hex(h) + ", read before");
    std::uint16_t vt = objects_.TypeAt(at);
    std::uint64_t vertex_next = 0;
    if (vt == kVertex2d) {
      Vertex2dObject vo = objects_.Read<Vertex2dObject>(at);
      vertex_next = NextOf(vo.common);
      // A spline-fitted polyline stores its control frame among the curve's own points. The frame
      // is left out, since drawing it would add corners that are not on the curve.
      if (!(spline && (vo.flags & kVertexSplineFrame))) {
        // The height comes from the polyline's elevation and not from the vertex, because a 2D
        // polyline lies in one plane.
        Point p = ocs.ToWorld(Point{vo.point.x, vo.point.y, p2.elevation});
        double bulge = ocs.Mirrored() ? -vo.bulge : vo.bulge;
        bulged |= bulge != 0;
        v.push_back(Vertex{p.x, p.y, p.z, bulge});
      }
    } else if (vt == kVertex3d || vt == kVertexMesh || vt == kVertexPface) {
      VertexObject vo = objects_.Read<VertexObject>(at);
      vertex_next = NextOf(vo.common);
      if (!(spline && (vo.flags & kVertexSplineFrame))) v.push_back(Vertex{vo.point.x, vo.point.y, vo.point.z, 0});
    } else if (vt == kVertexPfaceFace) {
      FaceObject fo = objects_.Read<FaceObject>(at);
      vertex_next = NextOf(fo.common);
      // The indices are read as signed 16-bit numbers because the sign carries meaning: a negative
      // one marks a hidden edge. So 0xFFFE becomes -2 and not 65534.
      auto n = [&](std::size_t q) { return static_cast<double>(static_cast<std::int16_t>(fo.index[q])); };
      // A face is no point: the four fields of a `Vertex` just hold its four vertex indices, with
      // the last in the place of the bulge.
      faces.push_back(Vertex{n(0), n(1), n(2), n(3)});
    } else if (vt == kSeqend) {
      break;
    } else {
      FormatFail("its vertex chain leads to an object of type " + std::to_string(vt));
    }
    // With a list the links read above are ignored, and the walk ends when the list does.
    if (by_list) {
      h = ++listed_at < listed->size() ? (*listed)[listed_at] : 0;
      continue;
    }
    // Tested before moving on, because the last vertex's link need not be 0 and could lead out of
    // this polyline.
    if (h == last) break;
    h = vertex_next;
  }
  if (type == kPolylineMesh) {
    PolygonMeshGeom g;
    g.vertices = doc_.AddVertices(v);
    g.m = pm.m, g.n = pm.n;
    // The mesh flag is added whatever the record says, so the stored flags mark the geometry as a
    // polygon mesh by themselves.
    g.flags = pm.flags | kPolygonMeshFlag;
    g.m_density = pm.m_density, g.n_density = pm.n_density, g.surface_type = pm.surface_type;
    e.geometry = g;
    return true;
  }
  if (type == kPolylinePface) {
    PolyfaceGeom g;
    g.vertices = doc_.AddVertices(v);
    // Faces go into the same vertex store as the points, so the two lists must stay apart: `faces`
    // holds indices, not coordinates.
    g.faces = doc_.AddVertices(faces);
    e.geometry = g;
    return true;
  }
  return Polyline(e, v, flags & kPolylineClosed, type == kPolyline3d, bulged);
}

}  // namespace vx::drawing::dwg::reading

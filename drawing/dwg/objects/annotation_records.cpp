/*
 * Converts dimensions and leaders between the records of a drawing file and the document's own
 * geometry, one pair of functions for each kind of record. The functions keep no state: each takes
 * one side and fills the other field by field, so a field added to one direction needs its
 * counterpart in the other. The arc-length pair runs the plain dimension pair on the embedded
 * record first, then corrects the kind or object type and handles the arc's own fields.
 */
#include "drawing/dwg/objects/annotation_records.h"

#include <algorithm>
#include <utility>

namespace vx::drawing::dwg {

namespace {

// The object types of the kinds of dimension, in the order of DimensionKind.
constexpr ObjectType kDimensionTypes[] = {
    ObjectType::kDimensionLinear,   ObjectType::kDimensionAligned,       ObjectType::kDimensionAngular2Line,
    ObjectType::kDimensionDiameter, ObjectType::kDimensionRadius,        ObjectType::kDimensionAngular3Point,
    ObjectType::kDimensionOrdinate,
};

Point P(const Vec3& v) { return Point{v.x, v.y, v.z}; }
// Lifts a point stored in the dimension's plane to 3D, with the record's elevation as its z.
Point P(const Vec2& v, double z) { return Point{v.x, v.y, z}; }
Vec3 V3(const Point& p) { return Vec3{p.x, p.y, p.z}; }
Vec2 V2(const Point& p) { return Vec2{p.x, p.y}; }

}  // namespace

// The kind is the position of the object type in kDimensionTypes. A type not listed there gives 7,
// one past the table, which ArcDimensionOfRecord overwrites.
DimensionGeom DimensionOfRecord(const DimensionObject& o, std::uint32_t block) {
  DimensionGeom g;
  g.block = block;
  const auto* kind = std::find(std::begin(kDimensionTypes), std::end(kDimensionTypes),
                               static_cast<ObjectType>(o.common.prefix.type));
  g.kind = static_cast<DimensionKind>(kind - std::begin(kDimensionTypes));
  // The senses are opposite: the record's bit says the text is at its default place, the
  // document's flag that it was moved.
  if (!(o.flags1 & kDimensionTextDefault)) g.flags |= kDimensionTextMoved;
  if (o.flags1 & kDimensionOwnBlock) g.flags |= kDimensionBlockOwned;
  if (g.kind == DimensionKind::kOrdinate && (o.flags2 & kDimensionOfX)) g.flags |= kDimensionOrdinateX;
  g.definition = P(o.definition);
  g.text_middle = P(o.text_middle, o.elevation);
  g.clone_insertion = P(o.clone_insertion, o.elevation);
  g.points = {P(o.first), P(o.second), P(o.third)};
  g.arc_point = P(o.arc_point, o.elevation);
  g.extrusion = P(o.extrusion);
  g.text_rotation = o.text_rotation;
  g.horizontal_direction = o.horizontal_direction;
  g.extension_rotation = o.extension_rotation;
  g.rotation = o.rotation;
  g.leader_length = o.leader_length;
  g.measurement = o.measurement;
  g.block_scale = P(o.block_scale);
  g.block_rotation = o.block_rotation;
  // Clamped before the narrowing to a byte, so that 0 becomes 1 and 257 becomes 9 rather than
  // wrapping to 1.
  g.attachment = static_cast<std::uint8_t>(std::clamp<std::uint16_t>(o.attachment, 1, 9));
  g.line_spacing_style = static_cast<std::uint8_t>(std::clamp<std::uint16_t>(o.linespacing_style, 1, 2));
  g.line_spacing = o.linespacing_factor;
  g.flip_arrow1 = o.flip_arrow1;
  g.flip_arrow2 = o.flip_arrow2;
  g.text = o.user_text;
  return g;
}

// Both flag fields are rebuilt from zero, so bits without a document flag do not survive. The
// handles are left untouched.
void RecordOfDimension(const DimensionGeom& g, DimensionObject& o) {
  const auto kind = static_cast<std::size_t>(g.kind);
  // A kind outside the table is written as its first entry, a linear dimension.
  o.common.prefix.type = static_cast<std::uint16_t>(kDimensionTypes[kind < std::size(kDimensionTypes) ? kind : 0]);
  o.flags1 = 0;
  if (!(g.flags & kDimensionTextMoved)) o.flags1 |= kDimensionTextDefault;
  if (g.flags & kDimensionBlockOwned) o.flags1 |= kDimensionOwnBlock;
  o.flags2 = (g.flags & kDimensionOrdinateX) ? kDimensionOfX : 0;
  o.definition = V3(g.definition);
  o.text_middle = V2(g.text_middle);
  // The record has one elevation for its three plane points. It comes from the text's middle; the
  // z of clone_insertion and arc_point is dropped, which loses nothing when all three were read
  // from one record.
  o.elevation = g.text_middle.z;
  o.clone_insertion = V2(g.clone_insertion);
  o.first = V3(g.points[0]), o.second = V3(g.points[1]), o.third = V3(g.points[2]);
  o.arc_point = V2(g.arc_point);
  o.extrusion = V3(g.extrusion);
  o.text_rotation = g.text_rotation;
  o.horizontal_direction = g.horizontal_direction;
  o.extension_rotation = g.extension_rotation;
  o.rotation = g.rotation;
  o.leader_length = g.leader_length;
  o.measurement = g.measurement;
  o.block_scale = V3(g.block_scale);
  o.block_rotation = g.block_rotation;
  o.attachment = g.attachment;
  o.linespacing_style = g.line_spacing_style;
  o.linespacing_factor = g.line_spacing;
  o.flip_arrow1 = g.flip_arrow1;
  o.flip_arrow2 = g.flip_arrow2;
  o.user_text = g.text;
}

DimensionGeom ArcDimensionOfRecord(const ArcDimensionObject& o, std::uint32_t block) {
  DimensionGeom g = DimensionOfRecord(o.dim, block);
  g.kind = DimensionKind::kAngular3Point;
  g.arc = true;
  g.arc_partial = o.partial;
  g.arc_start = o.arc_start, g.arc_end = o.arc_end;
  g.arc_has_leader = o.has_leader;
  g.arc_leader = {P(o.leader1), P(o.leader2)};
  return g;
}

// The object type must be set in the record before or after this call by the caller, since none is
// chosen here.
void RecordOfArcDimension(const DimensionGeom& g, ArcDimensionObject& o) {
  // RecordOfDimension overwrites the type with that of the three-point angular kind, so the
  // class's type is kept aside and put back.
  const std::uint16_t type = o.dim.common.prefix.type;
  RecordOfDimension(g, o.dim);
  o.dim.common.prefix.type = type;
  o.partial = g.arc_partial;
  o.arc_start = g.arc_start, o.arc_end = g.arc_end;
  o.has_leader = g.arc_has_leader;
  o.leader1 = V3(g.arc_leader[0]), o.leader2 = V3(g.arc_leader[1]);
}

LeaderGeom LeaderOfRecord(const LeaderObject& o, double arrow_size) {
  LeaderGeom g;
  g.vertices.reserve(o.points.size());
  for (const Vec3& p : o.points) g.vertices.push_back(P(p));
  g.arrowhead = o.arrowhead_on;
  g.spline = o.path_type == 1;
  // Annotation values above 3 are read as 3, which keeps the cast within 0 to 3.
  g.annotation = static_cast<LeaderAnnotation>(std::min<std::uint16_t>(o.annot_type, 3));
  g.hookline = o.hookline_on;
  g.hookline_along_x = o.hookline_along_x;
  g.text_height = o.box_height;
  g.text_width = o.box_width;
  g.extrusion = P(o.extrusion);
  g.x_direction = P(o.x_direction);
  g.block_offset = P(o.block_offset);
  g.annotation_offset = P(o.endpoint_offset);
  // A size of zero or less in the record gives way to the drawing's arrow_size; RecordOfLeader
  // then writes that size out as the record's own.
  g.arrow_size = o.dimasz > 0 ? o.dimasz : arrow_size;
  return g;
}

void RecordOfLeader(const LeaderGeom& g, LeaderObject& o) {
  o.common.prefix.type = static_cast<std::uint16_t>(ObjectType::kLeader);
  o.points.clear();
  for (const Point& p : g.vertices) o.points.push_back(V3(p));
  // The origin repeats the first vertex, or is a default Vec3 when the leader has no vertices, as
  // front() needs a non-empty list.
  o.origin = o.points.empty() ? Vec3{} : o.points.front();
  o.arrowhead_on = g.arrowhead;
  o.path_type = g.spline ? 1 : 0;
  o.annot_type = static_cast<std::uint16_t>(g.annotation);
  o.hookline_on = g.hookline;
  o.hookline_along_x = g.hookline_along_x;
  o.box_height = g.text_height;
  o.box_width = g.text_width;
  o.extrusion = V3(g.extrusion);
  o.x_direction = V3(g.x_direction);
  o.block_offset = V3(g.block_offset);
  o.endpoint_offset = V3(g.annotation_offset);
  o.dimasz = g.arrow_size;
}

}  // namespace vx::drawing::dwg

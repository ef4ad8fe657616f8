#pragma once
// LEADER (45): a path of points with an arrowhead, pointing from an annotation (a text, a
// tolerance, a block) to what it names.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct LeaderObject {
  EntityCommon common;
  bool unknown_bit = false;
  std::uint16_t path_type = 0;   // DXF 72: 0 straight segments, 1 a spline
  std::uint16_t annot_type = 3;  // DXF 73: 0 text, 1 tolerance, 2 block, 3 none
  std::vector<Vec3> points;
  Vec3 origin;
  Vec3 extrusion = kUnitZ;
  Vec3 x_direction{1, 0, 0};
  Vec3 block_offset;       // DXF 212
  Vec3 endpoint_offset;    // R14+: from the last point to the annotation
  double dimgap = 0;       // R13 and R14
  double box_height = 0, box_width = 0;  // up to R2007
  bool hookline_along_x = false, arrowhead_on = true;
  std::uint16_t arrowhead_type = 0;
  // R13 and R14.
  double dimasz = 0;
  bool unknown2 = false, unknown3 = false;
  std::uint16_t unknown_short = 0, byblock_color = 0;
  bool hookline_on = false, unknown5 = false;
  Handle annotation = 0, dimstyle = 0;
};

template <class IO>
void Fields(IO& io, LeaderObject& o) {
  EntityData(io, o.common);
  io.B(o.unknown_bit);
  io.BS(o.annot_type);  // the annotation's kind comes before the path's
  io.BS(o.path_type);
  auto count = static_cast<std::uint32_t>(o.points.size());
  io.BL(count);
  io.Items(o.points, count);
  for (Vec3& p : o.points) io.BD3(p);
  io.BD3(o.origin);
  io.BD3(o.extrusion);
  io.BD3(o.x_direction);
  io.BD3(o.block_offset);
  if (io.version >= Version::R14) io.BD3(o.endpoint_offset);
  if (io.version <= Version::R14) io.BD(o.dimgap);
  // From R2010 the size of the annotation's box is not stored: the 2010 to 2018 saves of one
  // drawing hold three zero BDs and then the flags, where its 2007 save holds the endpoint
  // offset (zero) and the box.
  if (io.version <= Version::R2007) {
    io.BD(o.box_height);
    io.BD(o.box_width);
  }
  io.B(o.hookline_along_x);
  io.B(o.arrowhead_on);
  io.BS(o.arrowhead_type);
  if (io.version <= Version::R14) {
    io.BD(o.dimasz);
    io.B(o.unknown2);
    io.B(o.unknown3);
    io.BS(o.unknown_short);
    io.BS(o.byblock_color);
  }
  io.B(o.hookline_on);
  io.B(o.unknown5);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.annotation, RefCode::kSoftOwner);
  io.H(o.dimstyle, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

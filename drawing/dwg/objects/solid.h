#pragma once
// SOLID (31): four corners in the plane at the elevation. TRACE (32) has the same fields.
#include <array>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct SolidObject {
  EntityCommon common;
  double thickness = 0;
  double elevation = 0;
  std::array<Vec2, 4> corners{};
  Vec3 extrusion = kUnitZ;
};

template <class IO>
void Fields(IO& io, SolidObject& o) {
  EntityData(io, o.common);
  io.BT(o.thickness);
  io.BD(o.elevation);
  for (Vec2& c : o.corners) io.RD2(c);
  io.BE(o.extrusion);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

#pragma once
// ELLIPSE (35): centre and major axis vector in world coordinates, a full 3BD extrusion.
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct EllipseObject {
  EntityCommon common;
  Vec3 center;
  Vec3 major_axis;  // from the centre to the end of the major axis
  Vec3 extrusion = kUnitZ;
  double axis_ratio = 1;  // minor / major, 0 < ratio <= 1
  double start_param = 0, end_param = 0;
};

template <class IO>
void Fields(IO& io, EllipseObject& o) {
  EntityData(io, o.common);
  io.BD3(o.center);
  io.BD3(o.major_axis);
  io.BD3(o.extrusion);
  io.BD(o.axis_ratio);
  io.BD(o.start_param);
  io.BD(o.end_param);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

/*
 * Reads or writes a line segment through one template. From R2000 the end point is coded against
 * the start point, and the z pair is dropped when both are zero; older versions hold two full
 * points.
 */
#pragma once
// LINE (19).
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct LineObject {
  EntityCommon common;
  Vec3 start, end;
  double thickness = 0;
  Vec3 extrusion = kUnitZ;
};

template <class IO>
void Fields(IO& io, LineObject& o) {
  EntityData(io, o.common);
  if (io.version >= Version::R2000) {
    bool z_is_zero = o.start.z == 0 && o.end.z == 0;
    io.B(z_is_zero);
    io.RD(o.start.x);
    io.DD(o.end.x, o.start.x);
    io.RD(o.start.y);
    io.DD(o.end.y, o.start.y);
    // Each start coordinate must precede its end, which uses it as default.
    if (!z_is_zero) {
      io.RD(o.start.z);
      io.DD(o.end.z, o.start.z);
    } else if constexpr (IO::kReading) {
      o.start.z = o.end.z = 0;
    }
  } else {
    io.BD3(o.start);
    io.BD3(o.end);
  }
  io.BT(o.thickness);
  io.BE(o.extrusion);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

/*
 * Passes a POINT entity through the IO in either direction, with the same field order for every
 * version and no handles beyond the common ones.
 */
#pragma once
// POINT (27).
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct PointObject {
  EntityCommon common;
  Vec3 location;
  double thickness = 0;
  Vec3 extrusion = kUnitZ;
  double x_axis_angle = 0;
};

template <class IO>
void Fields(IO& io, PointObject& o) {
  EntityData(io, o.common);
  io.BD3(o.location);
  io.BT(o.thickness);
  io.BE(o.extrusion);
  io.BD(o.x_axis_angle);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

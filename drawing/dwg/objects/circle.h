/*
 * Gives circles and arcs one field list each, run by an IO that reads or writes, so the order of
 * the calls is the file layout. Common entity data comes first and the handles come last, after
 * HandleStream().
 */
#pragma once
// CIRCLE (18) and ARC (17): the arc adds its angles (radians) after the circle's fields.
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct CircleObject {
  EntityCommon common;
  Vec3 center;
  double radius = 0;
  double thickness = 0;
  Vec3 extrusion = kUnitZ;
};

struct ArcObject {
  EntityCommon common;
  Vec3 center;
  double radius = 0;
  double thickness = 0;
  Vec3 extrusion = kUnitZ;
  double start_angle = 0, end_angle = 0;
};

template <class IO>
void Fields(IO& io, CircleObject& o) {
  EntityData(io, o.common);
  io.BD3(o.center);
  io.BD(o.radius);
  io.BT(o.thickness);
  io.BE(o.extrusion);
  io.HandleStream();
  EntityHandles(io, o.common);
}

template <class IO>
void Fields(IO& io, ArcObject& o) {
  EntityData(io, o.common);
  io.BD3(o.center);
  io.BD(o.radius);
  io.BT(o.thickness);
  io.BE(o.extrusion);
  // The two angles go before HandleStream(), as they are data fields.
  io.BD(o.start_angle);
  io.BD(o.end_angle);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

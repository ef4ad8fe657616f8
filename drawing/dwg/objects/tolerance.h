#pragma once
// TOLERANCE (46): a feature control frame: its text of frame codes, placed at the insertion
// point along the x direction, drawn in its dimension style. R13 and R14 store a text height
// and gap before it.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct ToleranceObject {
  EntityCommon common;
  std::uint16_t unknown = 0;  // R13-R14
  double height = 0, gap = 0;  // R13-R14
  Vec3 insertion;
  Vec3 x_direction{1, 0, 0};
  Vec3 extrusion = kUnitZ;
  std::string text;
  Handle dimstyle = 0;
};

template <class IO>
void Fields(IO& io, ToleranceObject& o) {
  EntityData(io, o.common);
  if (io.version < Version::R2000) {
    io.BS(o.unknown);
    io.BD(o.height);
    io.BD(o.gap);
  }
  io.BD3(o.insertion);
  io.BD3(o.x_direction);
  io.BD3(o.extrusion);
  io.TV(o.text);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.dimstyle, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

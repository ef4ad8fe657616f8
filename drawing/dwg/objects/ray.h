#pragma once
// RAY (40) and XLINE (41): a point and a direction (a unit vector), the same fields.
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct RayObject {
  EntityCommon common;
  Vec3 point;
  Vec3 direction{1, 0, 0};
};

template <class IO>
void Fields(IO& io, RayObject& o) {
  EntityData(io, o.common);
  io.BD3(o.point);
  io.BD3(o.direction);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

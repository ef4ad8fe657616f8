#pragma once
// 3DFACE (28): four corners (the fourth equal to the third for a triangle) and the flags of
// its invisible edges. From R2000 the corners after the first are stored as differences and
// the flags only when there are any.
#include <array>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct Face3dObject {
  EntityCommon common;
  std::array<Vec3, 4> corners{};
  std::uint16_t invisible_edges = 0;  // bit k: edge k (from corner k) is not drawn
};

template <class IO>
void Fields(IO& io, Face3dObject& o) {
  EntityData(io, o.common);
  if (io.version >= Version::R2000) {
    bool no_flags = o.invisible_edges == 0;
    io.B(no_flags);
    bool z_is_zero = o.corners[0].z == 0;
    io.B(z_is_zero);
    io.RD(o.corners[0].x);
    io.RD(o.corners[0].y);
    if (!z_is_zero) io.RD(o.corners[0].z);
    else if constexpr (IO::kReading) o.corners[0].z = 0;
    for (std::size_t k = 1; k < 4; ++k) {
      io.DD(o.corners[k].x, o.corners[k - 1].x);
      io.DD(o.corners[k].y, o.corners[k - 1].y);
      io.DD(o.corners[k].z, o.corners[k - 1].z);
    }
    if (!no_flags) io.BS(o.invisible_edges);
    else if constexpr (IO::kReading) o.invisible_edges = 0;
  } else {
    for (Vec3& c : o.corners) io.BD3(c);
    io.BS(o.invisible_edges);
  }
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

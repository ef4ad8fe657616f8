#pragma once
// POLYLINE (3D) (16): a polyline whose vertices have their own z. Its VERTEX (3D) records
// (VertexObject of polyface.h, flags kVertexFlags3d) and a SEQEND follow it, owned by it.
#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint8_t kPolyline3dClosed = 1;  // bit 0 of the second flags byte
inline constexpr std::uint8_t kVertexFlags3d = 32;    // vertex flags (DXF 70) of a 3D polyline

struct Polyline3dObject {
  EntityCommon common;
  std::uint8_t curve_flags = 0;  // bit 0 or 1: splined
  std::uint8_t flags = 0;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
};

template <class IO>
void Fields(IO& io, Polyline3dObject& o) {
  EntityData(io, o.common);
  io.RC(o.curve_flags);
  io.RC(o.flags);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.first_vertex, RefCode::kSoftPointer);
  io.H(o.last_vertex, RefCode::kSoftPointer);
  io.H(o.seqend, RefCode::kHardOwner);
}

}  // namespace vx::drawing::dwg

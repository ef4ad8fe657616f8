#pragma once
// A polygon mesh: POLYLINE (MESH) (30), then its M x N VERTEX (MESH) (12) vertices, then a
// SEQEND. Its flags (closed in M and N), the smooth surface's type and densities, the counts.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct PolygonMeshObject {
  EntityCommon common;
  std::uint16_t flags = 0, surface_type = 0;
  std::uint16_t m = 0, n = 0, m_density = 0, n_density = 0;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
  std::vector<Handle> vertices;  // R2004+: listed
};

// The vertex flags (DXF 70) of a polygon mesh's vertices.
inline constexpr std::uint8_t kVertexPolygonMesh = 64;

template <class IO>
void Fields(IO& io, PolygonMeshObject& o) {
  EntityData(io, o.common);
  io.BS(o.flags);
  io.BS(o.surface_type);
  io.BS(o.m);
  io.BS(o.n);
  io.BS(o.m_density);
  io.BS(o.n_density);
  OwnedCount(io, o.vertices);
  io.HandleStream();
  EntityHandles(io, o.common);
  OwnedHandles(io, o.first_vertex, o.last_vertex, o.vertices);
  io.H(o.seqend, RefCode::kHardOwner);
}

}  // namespace vx::drawing::dwg

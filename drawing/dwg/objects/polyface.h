#pragma once
// A polyface mesh: POLYLINE (PFACE) (29), then its VERTEX (PFACE) (13) location vertices and
// VERTEX (PFACE FACE) (14) faces, then a SEQEND. The vertices are owned by the polyline.
#include <array>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct PolyfaceObject {
  EntityCommon common;
  std::uint16_t num_vertices = 0, num_faces = 0;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
  std::vector<Handle> vertices;  // R2004+: the vertices and faces, listed
};

// VERTEX (3D), (MESH) and (PFACE) share this layout.
struct VertexObject {
  EntityCommon common;
  std::uint8_t flags = 0;
  Vec3 point;
};

// Vertex numbers from 1; negative for an invisible edge.
struct FaceObject {
  EntityCommon common;
  std::array<std::uint16_t, 4> index{};
};

// Vertex flags (DXF 70) of polyface vertices.
inline constexpr std::uint8_t kVertexPfaceLocation = 64 | 128;
inline constexpr std::uint8_t kVertexPfaceFace = 128;

template <class IO>
void Fields(IO& io, PolyfaceObject& o) {
  EntityData(io, o.common);
  io.BS(o.num_vertices);
  io.BS(o.num_faces);
  OwnedCount(io, o.vertices);
  io.HandleStream();
  EntityHandles(io, o.common);
  OwnedHandles(io, o.first_vertex, o.last_vertex, o.vertices);
  io.H(o.seqend, RefCode::kHardOwner);
}

template <class IO>
void Fields(IO& io, VertexObject& o) {
  EntityData(io, o.common);
  io.RC(o.flags);
  io.BD3(o.point);
  io.HandleStream();
  EntityHandles(io, o.common);
}

template <class IO>
void Fields(IO& io, FaceObject& o) {
  EntityData(io, o.common);
  for (std::uint16_t& i : o.index) io.BS(i);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

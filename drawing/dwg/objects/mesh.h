#pragma once
// MESH (a class of its own, AcDbSubDMesh): the subdivision mesh. Its version and blend-crease
// flag, its subdivision level and as many points after it, the vertices, the face list (each
// face a count and its vertex numbers), the edges as pairs of vertex numbers, a crease per
// edge and two bits; then the common handles.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct MeshEdgeRecord {
  std::uint32_t from = 0, to = 0;
};

struct MeshObject {
  EntityCommon common;
  std::uint16_t version = 2;
  bool blend_crease = false;
  std::vector<Vec3> level_points;  // as many as the subdivision level
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> faces;
  std::vector<MeshEdgeRecord> edges;
  std::vector<double> creases;
  bool bit1 = true, bit2 = false;
};

template <class IO, class T>
void CountedList(IO& io, std::vector<T>& list) {
  auto n = static_cast<std::uint32_t>(list.size());
  io.BL(n);
  io.Items(list, n);
}

template <class IO>
void Fields(IO& io, MeshObject& o) {
  EntityData(io, o.common);
  io.BS(o.version);
  io.B(o.blend_crease);
  CountedList(io, o.level_points);
  for (Vec3& p : o.level_points) io.BD3(p);
  CountedList(io, o.vertices);
  for (Vec3& p : o.vertices) io.BD3(p);
  CountedList(io, o.faces);
  for (std::uint32_t& f : o.faces) io.BL(f);
  CountedList(io, o.edges);
  for (MeshEdgeRecord& e : o.edges) {
    io.BL(e.from);
    io.BL(e.to);
  }
  CountedList(io, o.creases);
  for (double& c : o.creases) io.BD(c);
  io.B(o.bit1);
  io.B(o.bit2);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

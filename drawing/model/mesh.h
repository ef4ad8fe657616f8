#pragma once
// A subdivision mesh read from a file (MESH, AcDbSubDMesh), kept as the file holds it: its
// vertices at level 0, its faces as one list (each face its vertex count, then that many
// vertex numbers from 0), its edges as pairs of vertex numbers with a crease value each, and
// its subdivision level and blend-crease property. It is drawn as its edges.
#include <cstdint>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

struct MeshEdge {
  std::uint32_t from = 0, to = 0;
};

struct MeshGeom {
  std::uint16_t version = 2;
  bool blend_crease = false;
  std::uint32_t level = 0;  // subdivision level
  // DWG: the points that follow the level, as many as it says (none in the files we have
  // seen, whose level is 0); kept to be written back.
  std::vector<Point> level_points;
  std::vector<Point> vertices;
  std::vector<std::uint32_t> faces;
  std::vector<MeshEdge> edges;
  std::vector<double> creases;  // one per edge in the files we know; kept as many as read
  // DWG: the two bits after the creases, as read (AutoCAD writes 1 and 0).
  bool dwg_bit1 = true, dwg_bit2 = false;
};

// The faces of a mesh's face list as [first, first + count) ranges of vertex numbers; a face
// whose count runs past the list's end ends the walk.
template <class F>
void ForEachMeshFace(const MeshGeom& g, F&& face) {
  std::size_t at = 0;
  while (at < g.faces.size()) {
    const std::size_t n = g.faces[at];
    if (n > g.faces.size() - at - 1) return;
    face(&g.faces[at + 1], n);
    at += n + 1;
  }
}

}  // namespace vx::drawing

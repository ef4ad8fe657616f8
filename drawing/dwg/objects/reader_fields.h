#pragma once
// Field lists of the entities that only the reader meets (the writer has no use for them), in
// the style of objects/*.h: one function template per type over the IO of bit codes, with the
// differences between versions tested through io.version.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// POLYLINE_2D (15) flags (DXF 70) and VERTEX flags.
inline constexpr std::uint16_t kPolylineClosed = 1;
inline constexpr std::uint16_t kPolylineSplineFit = 4;
inline constexpr std::uint8_t kVertexSplineFrame = 16;

// POLYLINE_2D (15): vertices VERTEX_2D, then SEQEND.
struct Polyline2dObject {
  EntityCommon common;
  std::uint16_t flags = 0, curve_type = 0;
  double start_width = 0, end_width = 0, thickness = 0, elevation = 0;
  Vec3 extrusion = kUnitZ;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
  std::vector<Handle> vertices;  // R2004+
};

template <class IO>
void Fields(IO& io, Polyline2dObject& o) {
  EntityData(io, o.common);
  io.BS(o.flags);
  io.BS(o.curve_type);
  io.BD(o.start_width);
  io.BD(o.end_width);
  io.BT(o.thickness);
  io.BD(o.elevation);
  io.BE(o.extrusion);
  OwnedCount(io, o.vertices);
  io.HandleStream();
  EntityHandles(io, o.common);
  OwnedHandles(io, o.first_vertex, o.last_vertex, o.vertices);
  io.H(o.seqend, RefCode::kHardOwner);
}

// POLYLINE_3D (16): vertices VERTEX_3D, then SEQEND.
struct Polyline3dObject {
  EntityCommon common;
  std::uint8_t curve_type = 0, flags = 0;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
  std::vector<Handle> vertices;  // R2004+
};

template <class IO>
void Fields(IO& io, Polyline3dObject& o) {
  EntityData(io, o.common);
  io.RC(o.curve_type);
  io.RC(o.flags);
  OwnedCount(io, o.vertices);
  io.HandleStream();
  EntityHandles(io, o.common);
  OwnedHandles(io, o.first_vertex, o.last_vertex, o.vertices);
  io.H(o.seqend, RefCode::kHardOwner);
}

// VERTEX_2D (10). A negative start width stands for equal start and end widths.
struct Vertex2dObject {
  EntityCommon common;
  std::uint8_t flags = 0;
  Vec3 point;
  double start_width = 0, end_width = 0, bulge = 0, tangent = 0;
  std::uint32_t id = 0;  // R2010+
};

template <class IO>
void Fields(IO& io, Vertex2dObject& o) {
  EntityData(io, o.common);
  io.RC(o.flags);
  io.BD3(o.point);
  io.BD(o.start_width);
  if (o.start_width < 0) o.end_width = o.start_width = -o.start_width;
  else io.BD(o.end_width);
  io.BD(o.bulge);
  if (io.version >= Version::R2010) io.BL(o.id);
  io.BD(o.tangent);
  io.HandleStream();
  EntityHandles(io, o.common);
}

// Any entity of which only the common data is taken (the kinds the import skips).
struct EntityOnlyObject {
  EntityCommon common;
};

template <class IO>
void Fields(IO& io, EntityOnlyObject& o) {
  EntityData(io, o.common);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

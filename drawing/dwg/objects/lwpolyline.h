/*
 * Reads or writes a lightweight polyline through one template. The flag word comes first and
 * decides which optional values and counts are stored; all counts precede the lists, which follow
 * as points, bulges, ids and widths. The flag is not derived from the lists, so a caller that
 * writes must set the bits to match what it filled in.
 */
#pragma once
// LWPOLYLINE (77 in R2000 files). The flag bits are the file's own, not the DXF 70 codes.
// From R2010 vertices may carry ids.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kLwExtrusion = 1;
inline constexpr std::uint16_t kLwThickness = 2;
inline constexpr std::uint16_t kLwConstWidth = 4;
inline constexpr std::uint16_t kLwElevation = 8;
inline constexpr std::uint16_t kLwBulges = 16;
inline constexpr std::uint16_t kLwWidths = 32;
inline constexpr std::uint16_t kLwPlinegen = 256;
inline constexpr std::uint16_t kLwClosed = 512;
inline constexpr std::uint16_t kLwVertexIds = 1024;  // R2010+

struct LwWidth {
  double start = 0, end = 0;
};

struct LwpolylineObject {
  EntityCommon common;
  std::uint16_t flag = 0;
  double const_width = 0, elevation = 0, thickness = 0;
  Vec3 extrusion = kUnitZ;
  std::vector<Vec2> points;
  std::vector<double> bulges;  // empty or one per point
  std::vector<LwWidth> widths;  // empty or one per point
  std::vector<std::uint32_t> vertex_ids;  // R2010+: empty or one per point
};

template <class IO>
void Fields(IO& io, LwpolylineObject& o) {
  EntityData(io, o.common);
  io.BS(o.flag);
  // The stored order is width, elevation, thickness, extrusion (bits 4, 8, 2, 1), not the order of
  // the bits.
  if (o.flag & kLwConstWidth) io.BD(o.const_width);
  if (o.flag & kLwElevation) io.BD(o.elevation);
  if (o.flag & kLwThickness) io.BD(o.thickness);
  if (o.flag & kLwExtrusion) io.BD3(o.extrusion);
  auto n = static_cast<std::uint32_t>(o.points.size());
  // A count whose bit is clear is not stored and keeps the list's own size, which is 0 for a fresh
  // object being read.
  auto nb = static_cast<std::uint32_t>(o.bulges.size());
  auto nw = static_cast<std::uint32_t>(o.widths.size());
  auto ni = static_cast<std::uint32_t>(o.vertex_ids.size());
  io.BL(n);
  if (o.flag & kLwBulges) io.BL(nb);
  if (io.version >= Version::R2010 && (o.flag & kLwVertexIds)) io.BL(ni);
  if (o.flag & kLwWidths) io.BL(nw);
  io.Items(o.points, n);
  io.Items(o.bulges, nb);
  io.Items(o.vertex_ids, ni);
  io.Items(o.widths, nw);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The previous point is the default, so points go strictly in order. After (0, 0), a point
    // (10, 0) has a y equal to its default.
    if (io.version >= Version::R2000 && i > 0)
      io.DD2(o.points[i], o.points[i - 1]);
    else
      io.RD2(o.points[i]);
  }
  for (double& b : o.bulges) io.BD(b);
  for (std::uint32_t& id : o.vertex_ids) io.BL(id);
  for (LwWidth& w : o.widths) io.BD(w.start), io.BD(w.end);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

/*
 * Codes a hatch with one field list for reading and writing. Each list is a count, then io.Items()
 * to fit the vector to it, then a loop over the elements, which thus works in both directions.
 * Flags and counts decide what follows, so they are coded before the fields that depend on them.
 * Boundary handles are kept per path but coded together at the end.
 */
#pragma once
// HATCH (78 in R2000 files). Boundary paths are either polylines (with bulges) or lists of
// edges (lines, circular and elliptic arcs; splines are read but not written here).
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// Path flags (DXF 92).
inline constexpr std::uint32_t kPathExternal = 1;
inline constexpr std::uint32_t kPathPolyline = 2;
// One path with this bit is enough for pixel_size to be coded.
inline constexpr std::uint32_t kPathDerived = 4;
inline constexpr std::uint32_t kPathOutermost = 16;

enum class EdgeType : std::uint8_t { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

struct HatchEdge {
  std::uint8_t type = static_cast<std::uint8_t>(EdgeType::kLine);
  Vec2 a, b;  // line: start, end; arc: centre; ellipse: centre, major axis end point
  // The radius for an arc, the axis ratio for an ellipse; a line does not use it.
  double radius_or_ratio = 0;
  double start_angle = 0, end_angle = 0;
  bool ccw = true;
};

struct HatchVertex {
  Vec2 point;
  double bulge = 0;
};

struct HatchPath {
  std::uint32_t flags = kPathPolyline | kPathExternal;
  std::vector<HatchEdge> edges;       // when not a polyline path
  bool has_bulges = false, closed = true;
  std::vector<HatchVertex> vertices;  // polyline path
  std::vector<Handle> boundary;       // associated boundary objects
};

struct HatchDefLine {
  double angle = 0;
  Vec2 base, offset;
  std::vector<double> dashes;
};

struct HatchObject {
  EntityCommon common;
  double elevation = 0;
  Vec3 extrusion = kUnitZ;
  std::string name = "SOLID";
  bool solid = true;
  bool associative = false;
  std::vector<HatchPath> paths;
  std::uint16_t style = 0;         // 0 normal (odd parity), 1 outer, 2 ignore
  std::uint16_t pattern_type = 1;  // 0 user defined, 1 predefined, 2 custom
  double angle = 0, scale = 1;
  bool double_hatch = false;
  std::vector<HatchDefLine> lines;
  double pixel_size = 0;
  std::vector<Vec2> seeds;
};

template <class IO>
void Fields(IO& io, HatchEdge& e) {
  io.RC(e.type);
  // When reading, type has just been filled in, so the same switch picks the layout both ways.
  switch (static_cast<EdgeType>(e.type)) {
    case EdgeType::kLine:
      io.RD2(e.a), io.RD2(e.b);
      break;
    case EdgeType::kArc:
      io.RD2(e.a), io.BD(e.radius_or_ratio), io.BD(e.start_angle), io.BD(e.end_angle),
          io.B(e.ccw);
      break;
    case EdgeType::kEllipse:
      io.RD2(e.a), io.RD2(e.b), io.BD(e.radius_or_ratio), io.BD(e.start_angle),
          io.BD(e.end_angle), io.B(e.ccw);
      break;
    // kSpline has no case of its own and lands here with values outside 1 to 4.
    default:
      io.Unsupported("hatch spline edge");
      break;
  }
}

template <class IO>
void Fields(IO& io, HatchObject& o) {
  EntityData(io, o.common);
  io.BD(o.elevation);
  io.BD3(o.extrusion);
  io.TV(o.name);
  io.B(o.solid);
  io.B(o.associative);
  auto np = static_cast<std::uint32_t>(o.paths.size());
  io.BL(np);
  io.Items(o.paths, np);
  bool derived = false;
  for (HatchPath& p : o.paths) {
    io.BL(p.flags);
    // Flags 3 (polyline and external) take the vertex branch; flags 1 take the edge branch, since
    // 1 & 2 is 0.
    if (!(p.flags & kPathPolyline)) {
      auto ne = static_cast<std::uint32_t>(p.edges.size());
      io.BL(ne);
      io.Items(p.edges, ne);
      for (HatchEdge& e : p.edges) Fields(io, e);
    } else {
      io.B(p.has_bulges);
      io.B(p.closed);
      auto nv = static_cast<std::uint32_t>(p.vertices.size());
      io.BL(nv);
      io.Items(p.vertices, nv);
      for (HatchVertex& v : p.vertices) {
        io.RD2(v.point);
        if (p.has_bulges) io.BD(v.bulge);
      }
    }
    auto nb = static_cast<std::uint32_t>(p.boundary.size());
    io.BL(nb);
    // Only the count is coded here; the vector gets its slots now for the handle loop at the end.
    io.Items(p.boundary, nb);
    derived = derived || (p.flags & kPathDerived);
  }
  io.BS(o.style);
  io.BS(o.pattern_type);
  if (!o.solid) {
    io.BD(o.angle);
    io.BD(o.scale);
    io.B(o.double_hatch);
    // Line and dash counts are BS, unlike the BL counts of paths, edges, vertices and seeds.
    auto nl = static_cast<std::uint16_t>(o.lines.size());
    io.BS(nl);
    io.Items(o.lines, nl);
    for (HatchDefLine& l : o.lines) {
      io.BD(l.angle);
      io.BD2(l.base);
      io.BD2(l.offset);
      auto nd = static_cast<std::uint16_t>(l.dashes.size());
      io.BS(nd);
      io.Items(l.dashes, nd);
      for (double& d : l.dashes) io.BD(d);
    }
  }
  // Known only after the loop has seen the flags of all paths.
  if (derived) io.BD(o.pixel_size);
  auto ns = static_cast<std::uint32_t>(o.seeds.size());
  io.BL(ns);
  io.Items(o.seeds, ns);
  for (Vec2& s : o.seeds) io.RD2(s);
  io.HandleStream();
  EntityHandles(io, o.common);
  // Must run in the order of the counts above: paths with 2 and 3 boundary objects give five
  // handles, the first two for the first path.
  for (HatchPath& p : o.paths)
    for (Handle& h : p.boundary) io.H(h, RefCode::kSoftPointer);
}

}  // namespace vx::drawing::dwg

/*
 * Holds a HATCH record and walks its fields in file order, one Fields template per level, so the
 * same code reads or writes according to the IO it is given. The hatch's Fields calls those of the
 * gradient and of the edges, and goes through paths, pattern lines and seed points itself. Lists
 * follow a stored count: it is taken from the vector when writing, and when reading Items has to
 * give the vector that many elements before the loop runs. The order of the calls is the file
 * layout, so a moved or missing call shifts everything after it.
 */
#pragma once
// HATCH (78 in R2000 files, or a class). Boundary paths are either polylines (with bulges) or
// lists of edges (lines, circular and elliptic arcs, splines); then the pattern with its
// definition lines and the seed points.
#include <string>
#include <utility>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// Path flags (DXF 92).
inline constexpr std::uint32_t kPathExternal = 1;
// Decides the layout of a path: with the bit set the record holds vertices, without it a list of
// edges.
inline constexpr std::uint32_t kPathPolyline = 2;
// One path with this bit is enough to bring the pixel size into the record.
inline constexpr std::uint32_t kPathDerived = 4;
inline constexpr std::uint32_t kPathOutermost = 16;

enum class EdgeType : std::uint8_t { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

// One struct serves all four edge types: type tells which fields count, and the rest keep their
// defaults. It stays a raw byte so that a value outside EdgeType can still be read and reach the
// default case of Fields.
struct HatchEdgeRecord {
  std::uint8_t type = static_cast<std::uint8_t>(EdgeType::kLine);
  Vec2 a, b;  // line: start, end; arc: centre; ellipse: centre, major axis end point
  double radius_or_ratio = 0;
  double start_angle = 0, end_angle = 0;
  bool ccw = true;
  // Spline edges.
  std::uint32_t degree = 3;
  bool rational = false, periodic = false;
  std::vector<double> knots;
  std::vector<Vec2> control_points;
  std::vector<double> weights;  // when rational, one per control point
  std::vector<Vec2> fit_points;  // R2010+
  Vec2 start_tangent, end_tangent;  // R2010+, with fit points
};

struct HatchPathVertex {
  Vec2 point;
  double bulge = 0;
};

// Only one of edges and vertices is stored, chosen by kPathPolyline in flags. The default flags
// are 2 | 1 = 3, an external polyline.
struct HatchPathRecord {
  std::uint32_t flags = kPathPolyline | kPathExternal;
  std::vector<HatchEdgeRecord> edges;       // when not a polyline path
  bool has_bulges = false, closed = true;
  std::vector<HatchPathVertex> vertices;  // polyline path
  std::vector<Handle> boundary;       // associated boundary objects
};

struct HatchLineRecord {
  double angle = 0;
  Vec2 base, offset;
  std::vector<double> dashes;
};

// R2004+: a hatch may be a gradient between colours (read to be passed over; the document keeps
// the hatch's pattern).
struct HatchGradient {
  std::uint32_t is_gradient = 0, reserved = 0, single_color = 0;
  double angle = 0, shift = 0, tint = 0;
  std::vector<std::pair<double, CmColor>> colors;
  std::string name;
};

struct HatchObject {
  EntityCommon common;
  HatchGradient gradient;  // R2004+
  double elevation = 0;
  Vec3 extrusion = kUnitZ;
  std::string name = "SOLID";
  bool solid = true;
  bool associative = false;
  std::vector<HatchPathRecord> paths;
  std::uint16_t style = 0;         // 0 normal (odd parity), 1 outer, 2 ignore
  std::uint16_t pattern_type = 1;  // 0 user defined, 1 predefined, 2 custom
  double angle = 0, scale = 1;
  bool double_hatch = false;
  std::vector<HatchLineRecord> lines;
  double pixel_size = 0;
  std::vector<Vec2> seeds;
};

// From R2004 these fields are stored for every hatch, so a plain one has them too, with
// is_gradient 0 and possibly no colours.
template <class IO>
void Fields(IO& io, HatchGradient& g) {
  io.BL(g.is_gradient);
  io.BL(g.reserved);
  io.BD(g.angle);
  io.BD(g.shift);
  io.BL(g.single_color);
  io.BD(g.tint);
  auto n = static_cast<std::uint32_t>(g.colors.size());
  io.BL(n);
  io.Items(g.colors, n);
  for (auto& [value, color] : g.colors) {
    io.BD(value);
    Cmc(io, color);
  }
  io.TV(g.name);
}

template <class IO>
void Fields(IO& io, HatchEdgeRecord& e) {
  io.RC(e.type);
  switch (static_cast<EdgeType>(e.type)) {
    case EdgeType::kLine:
      // The comma operator evaluates from left to right, so the fields keep their file order here
      // and in the cases below.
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
    case EdgeType::kSpline: {
      io.BL(e.degree), io.B(e.rational), io.B(e.periodic);
      auto nk = static_cast<std::uint32_t>(e.knots.size());
      auto nc = static_cast<std::uint32_t>(e.control_points.size());
      // Both counts come before the first knot, so nc has to be kept until the control points are
      // reached.
      io.BL(nk), io.BL(nc);
      io.Items(e.knots, nk);
      for (double& k : e.knots) io.BD(k);
      io.Items(e.control_points, nc);
      // Weights have no count of their own and share nc. When writing, a rational edge must hold
      // nc weights, or weights[i] below runs past the end. Each weight follows its point: x, y, w,
      // x, y, w.
      if (e.rational) io.Items(e.weights, nc);
      for (std::uint32_t i = 0; i < nc; ++i) {
        io.RD2(e.control_points[i]);
        if (e.rational) io.BD(e.weights[i]);
      }
      if (io.version >= Version::R2010) {
        auto nf = static_cast<std::uint32_t>(e.fit_points.size());
        io.BL(nf);
        io.Items(e.fit_points, nf);
        for (Vec2& f : e.fit_points) io.RD2(f);
        // The comma keeps both tangents under the condition; with no fit points neither is stored.
        if (nf > 0) io.RD2(e.start_tangent), io.RD2(e.end_tangent);
      }
      break;
    }
    default:
      io.Unsupported("hatch edge type");
      break;
  }
}

template <class IO>
void Fields(IO& io, HatchObject& o) {
  EntityData(io, o.common);
  if (io.version >= Version::R2004) Fields(io, o.gradient);
  io.BD(o.elevation);
  io.BD3(o.extrusion);
  io.TV(o.name);
  io.B(o.solid);
  io.B(o.associative);
  auto np = static_cast<std::uint32_t>(o.paths.size());
  io.BL(np);
  io.Items(o.paths, np);
  // Gathered over all paths, because the pixel size it governs comes only after the pattern.
  bool derived = false;
  for (HatchPathRecord& p : o.paths) {
    io.BL(p.flags);
    if (!(p.flags & kPathPolyline)) {
      auto ne = static_cast<std::uint32_t>(p.edges.size());
      io.BL(ne);
      io.Items(p.edges, ne);
      for (HatchEdgeRecord& e : p.edges) Fields(io, e);
    } else {
      io.B(p.has_bulges);
      io.B(p.closed);
      auto nv = static_cast<std::uint32_t>(p.vertices.size());
      io.BL(nv);
      io.Items(p.vertices, nv);
      for (HatchPathVertex& v : p.vertices) {
        io.RD2(v.point);
        // Without has_bulges a vertex is just its two coordinates, and the bulge takes no space in
        // the file.
        if (p.has_bulges) io.BD(v.bulge);
      }
    }
    // Only the count stands here; the handles themselves come after the entity's own in the handle
    // stream.
    auto nb = static_cast<std::uint32_t>(p.boundary.size());
    io.BL(nb);
    io.Items(p.boundary, nb);
    derived = derived || (p.flags & kPathDerived);
  }
  io.BS(o.style);
  io.BS(o.pattern_type);
  if (!o.solid) {
    io.BD(o.angle);
    io.BD(o.scale);
    io.B(o.double_hatch);
    // Line and dash counts are 16 bits wide: 65536 lines would be counted as 0. RecordOfHatch
    // keeps both within 65535.
    auto nl = static_cast<std::uint16_t>(o.lines.size());
    io.BS(nl);
    io.Items(o.lines, nl);
    for (HatchLineRecord& l : o.lines) {
      io.BD(l.angle);
      io.BD2(l.base);
      io.BD2(l.offset);
      auto nd = static_cast<std::uint16_t>(l.dashes.size());
      io.BS(nd);
      io.Items(l.dashes, nd);
      for (double& d : l.dashes) io.BD(d);
    }
  }
  if (derived) io.BD(o.pixel_size);
  auto ns = static_cast<std::uint32_t>(o.seeds.size());
  io.BL(ns);
  io.Items(o.seeds, ns);
  for (Vec2& s : o.seeds) io.RD2(s);
  io.HandleStream();
  EntityHandles(io, o.common);
  // Same path order as the counts above: with counts 2 and 1, the first two handles belong to the
  // first path and the third to the second.
  for (HatchPathRecord& p : o.paths)
    for (Handle& h : p.boundary) io.H(h, RefCode::kSoftPointer);
}

}  // namespace vx::drawing::dwg

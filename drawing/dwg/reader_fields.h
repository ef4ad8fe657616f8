#pragma once
// Field lists of the entities that only the reader meets (the writer has no use for them), in
// the style of objects/*.h: one function template per type over the IO of bit codes, with the
// R13/R14 differences tested through io.version.
#include <cmath>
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
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.first_vertex, RefCode::kSoftPointer);
  io.H(o.last_vertex, RefCode::kSoftPointer);
  io.H(o.seqend, RefCode::kHardOwner);
}

// POLYLINE_3D (16): vertices VERTEX_3D, then SEQEND.
struct Polyline3dObject {
  EntityCommon common;
  std::uint8_t curve_type = 0, flags = 0;
  Handle first_vertex = 0, last_vertex = 0, seqend = 0;
};

template <class IO>
void Fields(IO& io, Polyline3dObject& o) {
  EntityData(io, o.common);
  io.RC(o.curve_type);
  io.RC(o.flags);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.first_vertex, RefCode::kSoftPointer);
  io.H(o.last_vertex, RefCode::kSoftPointer);
  io.H(o.seqend, RefCode::kHardOwner);
}

// VERTEX_2D (10). A negative start width stands for equal start and end widths.
struct Vertex2dObject {
  EntityCommon common;
  std::uint8_t flags = 0;
  Vec3 point;
  double start_width = 0, end_width = 0, bulge = 0, tangent = 0;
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

// HATCH (78 or a class) up to its boundary paths, which are all the document keeps of it:
// every edge kind, splines included (as their control points), curves as point lists.
inline constexpr std::uint32_t kHatchPathPolyline = 2;
enum class HatchEdgeKind : std::uint8_t { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

struct HatchBoundaryObject {
  EntityCommon common;
  double elevation = 0;
  Vec3 extrusion = kUnitZ;
  std::string pattern;
  bool solid = false, associative = false;
  std::vector<std::vector<Vec2>> loops;
};

// Points along an elliptical arc c + cos t * major + sin t * ratio * perp(major); a clockwise
// edge measures its angles clockwise.
inline void SampleEdge(std::vector<Vec2>& loop, const Vec2& c, const Vec2& major, double ratio,
                       double s, double t, bool ccw) {
  constexpr int kSteps = 16;
  if (!ccw) {
    s = -s;
    t = -t;
  }
  double mx = -major.y * ratio, my = major.x * ratio;
  for (int k = 0; k <= kSteps; ++k) {
    double a = s + (t - s) * k / kSteps;
    loop.push_back(Vec2{c.x + major.x * std::cos(a) + mx * std::sin(a), c.y + major.y * std::cos(a) + my * std::sin(a)});
  }
}

template <class IO>
void Fields(IO& io, HatchBoundaryObject& o) {
  static_assert(IO::kReading, "HATCH is written by objects/hatch.h");
  EntityData(io, o.common);
  io.BD(o.elevation);
  io.BD3(o.extrusion);
  io.TV(o.pattern);
  io.B(o.solid);
  io.B(o.associative);
  std::uint32_t paths = 0;
  io.BL(paths);
  io.Items(o.loops, paths);
  for (std::vector<Vec2>& loop : o.loops) {
    std::uint32_t flags = 0, count = 0, boundary = 0;
    io.BL(flags);
    if (!(flags & kHatchPathPolyline)) {
      io.BL(count);
      std::vector<char> edges;
      io.Items(edges, count);
      for (std::uint32_t e = 0; e < count; ++e) {
        std::uint8_t kind = 0;
        io.RC(kind);
        Vec2 a, b;
        double r = 0, s = 0, t = 0;
        bool ccw = true;
        switch (static_cast<HatchEdgeKind>(kind)) {
          case HatchEdgeKind::kLine:
            io.RD2(a), io.RD2(b);
            if (loop.empty()) loop.push_back(a);
            loop.push_back(b);
            break;
          case HatchEdgeKind::kArc:
            io.RD2(a), io.BD(r), io.BD(s), io.BD(t), io.B(ccw);
            SampleEdge(loop, a, Vec2{r, 0}, 1.0, s, t, ccw);
            break;
          case HatchEdgeKind::kEllipse:
            io.RD2(a), io.RD2(b), io.BD(r), io.BD(s), io.BD(t), io.B(ccw);
            SampleEdge(loop, a, b, r, s, t, ccw);
            break;
          case HatchEdgeKind::kSpline: {
            std::uint32_t degree = 0, knots = 0, controls = 0;
            bool rational = false, periodic = false;
            io.BL(degree), io.B(rational), io.B(periodic), io.BL(knots), io.BL(controls);
            std::vector<double> k;
            io.Items(k, knots);
            for (double& x : k) io.BD(x);
            for (std::uint32_t n = 0; n < controls; ++n) {
              io.RD2(a);
              loop.push_back(a);
              if (rational) io.BD(r);
            }
            break;
          }
          default: io.Unsupported("HATCH edge kind");
        }
      }
    } else {
      bool bulges = false, closed = false;
      io.B(bulges);
      io.B(closed);
      io.BL(count);
      io.Items(loop, count);
      for (Vec2& v : loop) {
        io.RD2(v);
        double bulge = 0;  // the boundary keeps its points only
        if (bulges) io.BD(bulge);
      }
      if (closed && !loop.empty()) loop.push_back(loop.front());
    }
    io.BL(boundary);
  }
  // Style, pattern definition and seed points follow; the document keeps none of them.
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

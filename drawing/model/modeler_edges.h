#pragma once
// The edges of a REGION, 3DSOLID or BODY as its SAT text (or its SAB, read as the same
// records) gives them, in world coordinates
// (the body's transform applied): straight edges from vertex to vertex, circular and elliptic
// edges as their curve between the vertices' parameters, and any other curve (intcurve,
// helix, ...) as the straight line between its end points. What cannot be read yields no
// edges and names why. The reading is linear in the text and its output capped, so hostile
// data costs bounded time and memory.
#include <cstddef>
#include <string_view>
#include <vector>

#include "drawing/model/modeler.h"
#include "platform/values.h"

namespace vx::drawing {

// At most this many records of a description are read, and this many edges kept.
inline constexpr std::size_t kMaxSatRecords = std::size_t{1} << 20;
inline constexpr std::size_t kMaxBodyEdges = std::size_t{1} << 16;

struct BodyEdge {
  Point from, to;
  // An elliptic edge (a circle is one with equal axes): centre + major cos t + minor sin t
  // for t from t0 over sweep (radians, sweep > 0).
  bool conic = false;
  Point center, major, minor;
  double t0 = 0, sweep = 0;
};

enum class BodyEdgesStatus { kRead, kNoData, kSab, kUnreadable };

struct BodyEdges {
  BodyEdgesStatus status = BodyEdgesStatus::kNoData;
  std::vector<BodyEdge> edges;
};

BodyEdges ReadBodyEdges(const ModelerGeom& g);

// Why a body draws nothing, as `info` names it ("SAB data"); empty when it draws.
std::string_view BodyNotDrawnReason(BodyEdgesStatus status);

}  // namespace vx::drawing

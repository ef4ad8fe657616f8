#pragma once
// MLINE (47): a multiline: its vertices, each with its direction, its miter and, for every
// line of its style, the parameters of the line's segments and of its area fill; its style
// (MLINESTYLE) by handle.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct MlineLineRecord {
  std::vector<double> segment, area_fill;
};

struct MlineVertexRecord {
  Vec3 point, direction, miter;
  std::vector<MlineLineRecord> lines;  // one per line of the style
};

struct MlineObject {
  EntityCommon common;
  double scale = 1;
  std::uint8_t justification = 0;
  Vec3 base;
  Vec3 extrusion = kUnitZ;
  std::uint16_t flags = 0;
  std::uint8_t lines = 2;  // lines of its style
  std::vector<MlineVertexRecord> vertices;
  Handle style = 0;
};

// A count (BS) and the values.
template <class IO>
void ParameterList(IO& io, std::vector<double>& list) {
  auto n = static_cast<std::uint16_t>(list.size());
  io.BS(n);
  io.Items(list, n);
  for (double& v : list) io.BD(v);
}

template <class IO>
void Fields(IO& io, MlineObject& o) {
  EntityData(io, o.common);
  io.BD(o.scale);
  io.RC(o.justification);
  io.BD3(o.base);
  io.BD3(o.extrusion);
  io.BS(o.flags);
  io.RC(o.lines);
  auto n = static_cast<std::uint16_t>(o.vertices.size());
  io.BS(n);
  io.Items(o.vertices, n);
  for (MlineVertexRecord& v : o.vertices) {
    io.BD3(v.point);
    io.BD3(v.direction);
    io.BD3(v.miter);
    io.Items(v.lines, o.lines);
    for (MlineLineRecord& l : v.lines) {
      ParameterList(io, l.segment);
      ParameterList(io, l.area_fill);
    }
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.style, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

#pragma once
// ARC_DIMENSION (a class of its own, AcDbArcDimension): the data every dimension has, then its
// definition point, the ends of its extension lines, the arc's centre, whether it measures part
// of the arc, the arc's start and end parameters, whether it has a leader and the leader's two
// points; then the dimension style and the anonymous block that draws it.
#include "drawing/dwg/objects/dimension.h"

namespace vx::drawing::dwg {

struct ArcDimensionObject {
  DimensionObject dim;  // first, second, third: extension line ends 13, 14 and the centre 15
  bool partial = false;
  double arc_start = 0, arc_end = 0;
  bool has_leader = false;
  Vec3 leader1, leader2;
};

template <class IO>
void Fields(IO& io, ArcDimensionObject& o) {
  EntityData(io, o.dim.common);
  DimensionCommonFields(io, o.dim);
  io.BD3(o.dim.definition);
  io.BD3(o.dim.first);
  io.BD3(o.dim.second);
  io.BD3(o.dim.third);
  io.B(o.partial);
  io.BD(o.arc_start);
  io.BD(o.arc_end);
  io.B(o.has_leader);
  io.BD3(o.leader1);
  io.BD3(o.leader2);
  io.HandleStream();
  EntityHandles(io, o.dim.common);
  io.H(o.dim.dimstyle, RefCode::kHardPointer);
  io.H(o.dim.block, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

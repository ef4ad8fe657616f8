#pragma once
// BLOCK (4), ENDBLK (5) and SEQEND (6): entities that mark the start and end of a block's
// contents or of a polyline's vertices. BLOCK carries only its name; the rest of a block
// definition lives in its BLOCK_HEADER.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct BlockObject {
  EntityCommon common;
  std::string name;
};

// ENDBLK and SEQEND have nothing beyond the common data.
struct EndObject {
  EntityCommon common;
};

template <class IO>
void Fields(IO& io, BlockObject& o) {
  EntityData(io, o.common);
  io.TV(o.name);
  io.HandleStream();
  EntityHandles(io, o.common);
}

template <class IO>
void Fields(IO& io, EndObject& o) {
  EntityData(io, o.common);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

#pragma once
// VX (VIEWPORT ENTITY HEADER, 71): a record per paper-space viewport entity. Our files have
// none, but the VX control object is required in R13 to R2000 files.
#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

struct VxObject {
  TableEntry entry;
  bool on = false;
  Handle xref = 0, viewport = 0;
};

template <class IO>
void Fields(IO& io, VxObject& o) {
  EntryData(io, o.entry);
  io.B(o.on);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  io.H(o.viewport, RefCode::kSoftPointer);
}

}  // namespace vx::drawing::dwg

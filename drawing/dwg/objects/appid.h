/*
 * Runs one field list for reading and writing; the call order is the layout, with the handles
 * coded after HandleStream().
 */
#pragma once
// APPID (67): a registered application name.
#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

struct AppidObject {
  TableEntry entry;
  std::uint8_t unknown = 0;
  Handle xref = 0;
};

template <class IO>
void Fields(IO& io, AppidObject& o) {
  EntryData(io, o.entry);
  io.RC(o.unknown);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

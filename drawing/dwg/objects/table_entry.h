#pragma once
// The fields that every symbol table record starts with.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct TableEntry {
  ObjectCommon common;
  std::string name;
  bool flag64 = false;             // the record was referenced (DXF 70 bit 64)
  std::uint16_t xref_index1 = 0;   // xref index + 1; 0: not from an xref
  bool xref_dependent = false;
};

// From R2007 the xref index alone remains; its bit 0x100 marks an xref-dependent record.
inline constexpr std::uint16_t kXrefDependentBit = 0x100;

template <class IO>
void EntryData(IO& io, TableEntry& e) {
  ObjectData(io, e.common);
  io.TV(e.name);
  if (io.version >= Version::R2007) {
    io.BS(e.xref_index1);
    if constexpr (IO::kReading) e.xref_dependent = (e.xref_index1 & kXrefDependentBit) != 0;
    return;
  }
  io.B(e.flag64);
  io.BS(e.xref_index1);
  io.B(e.xref_dependent);
}

}  // namespace vx::drawing::dwg

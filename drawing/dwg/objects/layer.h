#pragma once
// LAYER (51). In R2000 one BS holds the state bits and the lineweight.
#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kLayerFrozen = 1;
inline constexpr std::uint16_t kLayerOff = 2;
inline constexpr std::uint16_t kLayerFrozenInNew = 4;
inline constexpr std::uint16_t kLayerLocked = 8;
inline constexpr std::uint16_t kLayerPlot = 16;
inline constexpr std::uint16_t kLayerLineweightShift = 5;
inline constexpr std::uint16_t kLayerLineweightMask = 0x03E0;

struct LayerObject {
  TableEntry entry;
  std::uint16_t values = kLayerPlot;  // R2000 state bits and lineweight
  // R13-R14 state bits.
  // The second bit marks a layer that is off (the ODA text says "on"; files and the other
  // readers agree on "off").
  bool frozen = false, off = false, frozen_in_new = false, locked = false;
  std::uint16_t color = 7;
  Handle xref = 0;
  Handle plotstyle = 0;
  Handle ltype = 0;
};

template <class IO>
void Fields(IO& io, LayerObject& o) {
  EntryData(io, o.entry);
  if (io.version == Version::R2000) {
    io.BS(o.values);
  } else {
    io.B(o.frozen);
    io.B(o.off);
    io.B(o.frozen_in_new);
    io.B(o.locked);
  }
  io.CMC(o.color);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  if (io.version == Version::R2000) io.H(o.plotstyle, RefCode::kHardPointer);
  io.H(o.ltype, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

#pragma once
// LAYER (51). From R2000 one BS holds the state bits and the lineweight; from R2004 its colour
// may be a true colour.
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
  CmColor color;
  Handle xref = 0;
  Handle plotstyle = 0;
  Handle material = 0;     // R2007+
  Handle ltype = 0;
  Handle visualstyle = 0;  // R2013+
};

template <class IO>
void Fields(IO& io, LayerObject& o) {
  EntryData(io, o.entry);
  if (io.version >= Version::R2000) {
    io.BS(o.values);
  } else {
    io.B(o.frozen);
    io.B(o.off);
    io.B(o.frozen_in_new);
    io.B(o.locked);
  }
  Cmc(io, o.color);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  if (io.version >= Version::R2000) io.H(o.plotstyle, RefCode::kHardPointer);
  if (io.version >= Version::R2007) io.H(o.material, RefCode::kHardPointer);
  io.H(o.ltype, RefCode::kHardPointer);
  if (io.version >= Version::R2013) io.H(o.visualstyle, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

#pragma once
// The control objects of the symbol tables (BLOCK, LAYER, STYLE, LTYPE, VIEW, UCS, VPORT,
// APPID, DIMSTYLE and VX control): the entry count, then the entries' handles, and for some
// tables the entries that the count leaves out.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct ControlObject {
  ObjectCommon common;
  std::vector<Handle> entries;
  // BLOCK control: *Model_Space and *Paper_Space; LTYPE control: ByBlock and ByLayer.
  Handle extra1 = 0, extra2 = 0;
  std::vector<Handle> more;  // DIMSTYLE control (R2000): further hard pointers
};

// How the table stores its count: BLOCK, LAYER, STYLE and VIEW controls as a BL, the others
// as a BS (the two codings agree below 256).
inline bool ControlCountIsLong(std::uint16_t type) {
  switch (static_cast<ObjectType>(type)) {
    case ObjectType::kBlockControl:
    case ObjectType::kLayerControl:
    case ObjectType::kStyleControl:
    case ObjectType::kViewControl:
      return true;
    default:
      return false;
  }
}

template <class IO>
void Fields(IO& io, ControlObject& o) {
  ObjectData(io, o.common);
  const auto type = static_cast<ObjectType>(o.common.prefix.type);
  auto n = static_cast<std::uint32_t>(o.entries.size());
  if (ControlCountIsLong(o.common.prefix.type)) {
    io.BL(n);
  } else {
    auto s = static_cast<std::uint16_t>(n);
    io.BS(s);
    n = s;
  }
  io.Items(o.entries, n);
  auto nmore = static_cast<std::uint8_t>(o.more.size());
  if (type == ObjectType::kDimstyleControl && io.version >= Version::R2000) {
    io.RC(nmore);
    io.Items(o.more, nmore);
  }
  io.HandleStream();
  ObjectHandles(io, o.common);
  const RefCode entry_code =
      type == ObjectType::kVxControl ? RefCode::kSoftPointer : RefCode::kSoftOwner;
  for (Handle& h : o.entries) io.H(h, entry_code);
  if (type == ObjectType::kBlockControl || type == ObjectType::kLtypeControl) {
    io.H(o.extra1, RefCode::kHardOwner);
    io.H(o.extra2, RefCode::kHardOwner);
  }
  if (type == ObjectType::kDimstyleControl)
    for (Handle& h : o.more) io.H(h, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

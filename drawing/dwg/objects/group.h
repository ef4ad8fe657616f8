#pragma once
// GROUP (72): a named selection of entities (the entries of the dictionary ACAD_GROUP): its
// description, whether it is unnamed ("*A1") and selectable, and its entities, hard pointers.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kTypeGroup = 0x48;

struct GroupObject {
  ObjectCommon common;
  std::string description;
  std::uint16_t unnamed = 0;
  std::uint16_t selectable = 1;
  std::vector<Handle> entities;
};

template <class IO>
void Fields(IO& io, GroupObject& o) {
  ObjectData(io, o.common);
  io.TV(o.description);
  io.BS(o.unnamed);
  io.BS(o.selectable);
  auto n = static_cast<std::uint32_t>(o.entities.size());
  io.BL(n);
  io.Items(o.entities, n);
  io.HandleStream();
  ObjectHandles(io, o.common);
  for (Handle& h : o.entities) io.H(h, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

#pragma once
// MLINESTYLE (73): a multiline style ("Standard" is required in every file).
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// Linetype index of an element: 32767 by layer, 32766 by block.
inline constexpr std::uint16_t kMlineLtypeByLayer = 32767;

// An element (line) of the style. Its linetype is an index before R2018 and a handle from then.
struct MlineElement {
  double offset = 0;
  CmColor color = IndexColor(256);
  std::uint16_t ltype = kMlineLtypeByLayer;
  Handle ltype_handle = 0;  // R2018+
};

struct MlinestyleObject {
  ObjectCommon common;
  std::string name = "Standard";
  std::string description;
  std::uint16_t flags = 0;
  CmColor fill_color = IndexColor(256);
  double start_angle = 1.5707963267948966, end_angle = 1.5707963267948966;
  std::vector<MlineElement> elements{{0.5, IndexColor(256), kMlineLtypeByLayer, 0},
                                     {-0.5, IndexColor(256), kMlineLtypeByLayer, 0}};
};

template <class IO>
void Fields(IO& io, MlinestyleObject& o) {
  ObjectData(io, o.common);
  io.TV(o.name);
  io.TV(o.description);
  io.BS(o.flags);
  Cmc(io, o.fill_color);
  io.BD(o.start_angle);
  io.BD(o.end_angle);
  auto n = static_cast<std::uint8_t>(o.elements.size());
  io.RC(n);
  io.Items(o.elements, n);
  for (MlineElement& e : o.elements) {
    io.BD(e.offset);
    Cmc(io, e.color);
    if (io.version < Version::R2018) io.BS(e.ltype);
  }
  io.HandleStream();
  ObjectHandles(io, o.common);
  if (io.version >= Version::R2018)
    for (MlineElement& e : o.elements) io.H(e.ltype_handle, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

/*
 * Passes a multiline style through the IO: name, flags, fill color, end angles and a counted list
 * of elements. An element names its linetype by an index within the data, so no handles follow the
 * common ones.
 */
#pragma once
// MLINESTYLE (73): a multiline style ("Standard" is required in every file).
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// Linetype index of an element: 32767 by layer, 32766 by block.
inline constexpr std::uint16_t kMlineLtypeByLayer = 32767;

struct MlineElement {
  double offset = 0;
  std::uint16_t color = 256;
  std::uint16_t ltype = kMlineLtypeByLayer;
};

struct MlinestyleObject {
  ObjectCommon common;
  std::string name = "Standard";
  std::string description;
  std::uint16_t flags = 0;
  std::uint16_t fill_color = 256;
  // Both angles are in radians; pi / 2 is a square end.
  double start_angle = 1.5707963267948966, end_angle = 1.5707963267948966;
  // Two lines, half a unit to either side of the axis.
  std::vector<MlineElement> elements{{0.5, 256, kMlineLtypeByLayer},
                                     {-0.5, 256, kMlineLtypeByLayer}};
};

template <class IO>
void Fields(IO& io, MlinestyleObject& o) {
  ObjectData(io, o.common);
  io.TV(o.name);
  io.TV(o.description);
  io.BS(o.flags);
  io.CMC(o.fill_color);
  io.BD(o.start_angle);
  io.BD(o.end_angle);
  // When reading a fresh object this starts as 2, from the default elements, until the stored byte
  // replaces it.
  auto n = static_cast<std::uint8_t>(o.elements.size());
  io.RC(n);
  io.Items(o.elements, n);
  for (MlineElement& e : o.elements) {
    io.BD(e.offset);
    io.CMC(e.color);
    io.BS(e.ltype);
  }
  io.HandleStream();
  ObjectHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

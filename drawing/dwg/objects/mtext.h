/*
 * Passes an MTEXT entity through the IO in either direction, ending with the handle of its text
 * style. Line spacing exists just in the R2000 form; when an earlier version is read, those
 * members keep their initial values.
 */
#pragma once
// MTEXT (44).
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct MtextObject {
  EntityCommon common;
  Vec3 insertion;
  Vec3 extrusion = kUnitZ;
  // The text direction is a vector, not an angle: (0, 1, 0) turns the text by 90 degrees.
  Vec3 x_axis{1, 0, 0};
  double rect_width = 0;
  double text_height = 0;
  std::uint16_t attachment = 1;  // 1 top left
  std::uint16_t drawing_dir = 1;  // 1 left to right
  double extents_height = 0, extents_width = 0;
  std::string text;
  std::uint16_t linespacing_style = 1;
  double linespacing_factor = 1;
  bool unknown_bit = false;
  Handle style = 0;
};

template <class IO>
void Fields(IO& io, MtextObject& o) {
  EntityData(io, o.common);
  io.BD3(o.insertion);
  io.BD3(o.extrusion);
  io.BD3(o.x_axis);
  io.BD(o.rect_width);
  io.BD(o.text_height);
  io.BS(o.attachment);
  io.BS(o.drawing_dir);
  // Height goes before width here, the reverse of the order usual for a size.
  io.BD(o.extents_height);
  io.BD(o.extents_width);
  io.TV(o.text);
  if (io.version == Version::R2000) {
    io.BS(o.linespacing_style);
    io.BD(o.linespacing_factor);
    io.B(o.unknown_bit);
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.style, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

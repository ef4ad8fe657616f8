/*
 * Passes a text style record through the IO in either direction: the table entry, the text
 * settings, the two font names and, last, the handles. The field list is the same for every
 * version.
 */
#pragma once
// STYLE (53): a text style.
#include <string>

#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

struct StyleObject {
  TableEntry entry;
  bool shape_file = false, vertical = false;
  // A fixed height of 0 leaves the height to each text.
  double fixed_height = 0, width_factor = 1, oblique = 0;
  std::uint8_t generation = 0;
  double last_height = 2.5;
  std::string font = "txt";
  std::string bigfont;
  Handle xref = 0;
};

template <class IO>
void Fields(IO& io, StyleObject& o) {
  EntryData(io, o.entry);
  io.B(o.shape_file);
  io.B(o.vertical);
  io.BD(o.fixed_height);
  io.BD(o.width_factor);
  io.BD(o.oblique);
  io.RC(o.generation);
  io.BD(o.last_height);
  io.TV(o.font);
  io.TV(o.bigfont);
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

/*
 * Reads or writes a linetype through one template. The dash count comes first, then each dash's
 * values, then the text area, while the shape or text styles wait for the handle stream. The dash
 * list therefore has to keep its order between the two passes, as the style handles are matched to
 * dashes by position alone.
 */
#pragma once
// LTYPE (57): a linetype with its dashes; R13 to R2004 close with a 256-byte text area, later
// versions with a 512-byte one when a dash draws a text.
#include <string>
#include <vector>

#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

inline constexpr std::size_t kLtypeTextAreaSize = 256;
inline constexpr std::size_t kLtypeUnicodeTextAreaSize = 512;  // R2007+
inline constexpr std::uint16_t kDashDrawsText = 2;
inline constexpr std::uint8_t kLtypeAlignmentA = 'A';

struct LtypeDash {
  double length = 0;
  std::uint16_t shape_code = 0;
  double x_offset = 0, y_offset = 0, scale = 1, rotation = 0;
  std::uint16_t shape_flag = 0;
  Handle style = 0;
};

struct LtypeObject {
  TableEntry entry;
  std::string description;
  double pattern_length = 0;
  std::uint8_t alignment = kLtypeAlignmentA;
  std::vector<LtypeDash> dashes;
  std::string text_area = std::string(kLtypeTextAreaSize, '\0');
  Handle xref = 0;
};

template <class IO>
void Fields(IO& io, LtypeObject& o) {
  EntryData(io, o.entry);
  io.TV(o.description);
  io.BD(o.pattern_length);
  io.RC(o.alignment);
  auto n = static_cast<std::uint8_t>(o.dashes.size());
  io.RC(n);
  io.Items(o.dashes, n);
  for (LtypeDash& d : o.dashes) {
    io.BD(d.length);
    io.BS(d.shape_code);
    io.RD(d.x_offset);
    io.RD(d.y_offset);
    io.BD(d.scale);
    io.BD(d.rotation);
    io.BS(d.shape_flag);
  }
  if (io.version < Version::R2007) {
    io.Bytes(o.text_area, kLtypeTextAreaSize);
  } else {
    // The dashes must be done by now, since their flags alone tell whether the area is present.
    // Flags 0 and 2 give one, since the second dash has the bit; flags 0 and 4 give none.
    bool texts = false;
    for (const LtypeDash& d : o.dashes) texts = texts || (d.shape_flag & kDashDrawsText);
    if (texts) io.Bytes(o.text_area, kLtypeUnicodeTextAreaSize);
  }
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  for (LtypeDash& d : o.dashes) io.H(d.style, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

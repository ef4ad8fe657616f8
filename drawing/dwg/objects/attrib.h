#pragma once
// ATTRIB (2) and ATTDEF (3): the text fields of TEXT (text.h), then the tag, the field length
// and the flags; ATTDEF adds its prompt. From R2010 a version byte comes first, from R2018 the
// attribute type (single-line, or multi-line with an embedded MTEXT: its fields and the rest
// are not read, the reader keeps such an attribute as an entity of the "other" kind).
#include <string>

#include "drawing/dwg/objects/text.h"

namespace vx::drawing::dwg {

struct AttribObject {
  TextObject text;  // its common data and text fields
  std::uint8_t version = 0;  // R2010+
  std::uint8_t type = 1;     // R2018+: 1 single-line
  std::string tag;
  std::uint16_t field_length = 0;
  std::uint8_t flags = 0;    // DXF 70: 1 invisible, 2 constant, 4 verify, 8 preset
  bool lock_position = false;  // R2007+
  // ATTDEF only.
  std::uint8_t definition_version = 0;  // R2010+
  std::string prompt;
};

// R2018 attribute types.
inline constexpr std::uint8_t kAttribSingleLine = 1;

template <class IO>
void Fields(IO& io, AttribObject& o) {
  EntityData(io, o.text.common);
  // The object's type (read just now, when reading) says whether it is a definition.
  const bool definition = o.text.common.prefix.type == static_cast<std::uint16_t>(ObjectType::kAttdef);
  TextData(io, o.text);
  if (io.version >= Version::R2010) io.RC(o.version);
  if (io.version >= Version::R2018) {
    io.RC(o.type);
    // A multi-line attribute: an embedded MTEXT follows, which is not read (nor the rest).
    if (o.type != kAttribSingleLine) return;
  }
  io.TV(o.tag);
  io.BS(o.field_length);
  io.RC(o.flags);
  if (io.version >= Version::R2007) io.B(o.lock_position);
  if (definition) {
    if (io.version >= Version::R2010) io.RC(o.definition_version);
    io.TV(o.prompt);
  }
  io.HandleStream();
  EntityHandles(io, o.text.common);
  io.H(o.text.style, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

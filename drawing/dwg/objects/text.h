/*
 * Transfers a text entity, in a compact form from R2000 and with every field present before that.
 * When writing, TextDataFlags works out which fields can be dropped; when reading, the same byte
 * comes from the drawing and tells TextData which ones to skip. Fields wraps this with the common
 * entity data and adds the style handle last. A skipped field is not assigned, so reading relies
 * on a freshly made TextObject whose initial values are the defaults.
 */
#pragma once
// TEXT (1). From R2000 a flags byte says which fields hold their default and are left out.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct TextObject {
  EntityCommon common;
  double elevation = 0;
  Vec2 insertion;
  Vec2 alignment;
  Vec3 extrusion = kUnitZ;
  double thickness = 0;
  double oblique = 0;
  double rotation = 0;
  double height = 0;
  double width_factor = 1;
  std::string text;
  std::uint16_t generation = 0;
  std::uint16_t horizontal = 0;
  std::uint16_t vertical = 0;
  Handle style = 0;
};

// Bits of the R2000 data flags: set = the field is absent and has its default.
inline constexpr std::uint8_t kTextNoElevation = 0x01;
inline constexpr std::uint8_t kTextNoAlignment = 0x02;
inline constexpr std::uint8_t kTextNoOblique = 0x04;
inline constexpr std::uint8_t kTextNoRotation = 0x08;
inline constexpr std::uint8_t kTextNoWidth = 0x10;
inline constexpr std::uint8_t kTextNoGeneration = 0x20;
inline constexpr std::uint8_t kTextNoHorizontal = 0x40;
inline constexpr std::uint8_t kTextNoVertical = 0x80;

// Comparisons are exact, so a rotation of 1e-12 is still stored. The defaults tested here must
// match the initial values in TextObject. A text with only its rotation changed gets every bit but
// 0x08, which is 0xF7.
inline std::uint8_t TextDataFlags(const TextObject& o) {
  std::uint8_t f = 0;
  if (o.elevation == 0) f |= kTextNoElevation;
  if (o.alignment == Vec2{}) f |= kTextNoAlignment;
  if (o.oblique == 0) f |= kTextNoOblique;
  if (o.rotation == 0) f |= kTextNoRotation;
  if (o.width_factor == 1) f |= kTextNoWidth;
  if (o.generation == 0) f |= kTextNoGeneration;
  if (o.horizontal == 0) f |= kTextNoHorizontal;
  if (o.vertical == 0) f |= kTextNoVertical;
  return f;
}

// The data of a text after the common entity data, which ATTRIB and ATTDEF share (attrib.h).
template <class IO>
void TextData(IO& io, TextObject& o) {
  if (io.version >= Version::R2000) {
    std::uint8_t f = IO::kReading ? 0 : TextDataFlags(o);
    io.RC(f);
    if (!(f & kTextNoElevation)) io.RD(o.elevation);
    io.RD2(o.insertion);
    // The insertion point is the reference given to DD2, so it has to be transferred before the
    // alignment point.
    if (!(f & kTextNoAlignment)) io.DD2(o.alignment, o.insertion);
    io.BE(o.extrusion);
    io.BT(o.thickness);
    if (!(f & kTextNoOblique)) io.RD(o.oblique);
    if (!(f & kTextNoRotation)) io.RD(o.rotation);
    io.RD(o.height);
    if (!(f & kTextNoWidth)) io.RD(o.width_factor);
    io.TV(o.text);
    if (!(f & kTextNoGeneration)) io.BS(o.generation);
    if (!(f & kTextNoHorizontal)) io.BS(o.horizontal);
    if (!(f & kTextNoVertical)) io.BS(o.vertical);
  } else {
    // There is no flags byte here, so defaults are stored too, and several fields use other codes
    // than above: elevation is BD instead of RD, extrusion BD3 instead of BE.
    io.BD(o.elevation);
    io.RD2(o.insertion);
    io.RD2(o.alignment);
    io.BD3(o.extrusion);
    io.BD(o.thickness);
    io.BD(o.oblique);
    io.BD(o.rotation);
    io.BD(o.height);
    io.BD(o.width_factor);
    io.TV(o.text);
    io.BS(o.generation);
    io.BS(o.horizontal);
    io.BS(o.vertical);
  }
}

template <class IO>
void Fields(IO& io, TextObject& o) {
  EntityData(io, o.common);
  TextData(io, o);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.style, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

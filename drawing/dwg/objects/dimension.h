#pragma once
// DIMENSION (20 to 26): the data every dimension has, then the points of its type, then the
// dimension style and the anonymous block that draws it. One object type per kind of
// dimension; their points come in orders of their own.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

// Flags 1 (RC): bit 0 is the opposite of DXF 70's 128 (the text where the user put it), bit 1
// is DXF 70's 32 (a block of this dimension alone). Flags 2 of ordinate dimensions: bit 0 is
// DXF 70's 64 (a dimension of x).
inline constexpr std::uint8_t kDimensionTextDefault = 1;
inline constexpr std::uint8_t kDimensionOwnBlock = 2;
inline constexpr std::uint8_t kDimensionOfX = 1;

struct DimensionObject {
  EntityCommon common;
  std::uint8_t version = 0;  // R2010+
  Vec3 extrusion = kUnitZ;
  Vec2 text_middle;
  double elevation = 0;
  std::uint8_t flags1 = 0;
  std::string user_text;
  double text_rotation = 0, horizontal_direction = 0;
  Vec3 block_scale{1, 1, 1};
  double block_rotation = 0;
  // R2000+.
  std::uint16_t attachment = 5, linespacing_style = 1;
  double linespacing_factor = 1, measurement = 0;
  // R2007+.
  bool unknown = false, flip_arrow1 = false, flip_arrow2 = false;
  Vec2 clone_insertion;
  // The points of the types (DXF 10, 13, 14, 15, 16) and their angles.
  Vec3 definition, first, second, third;
  Vec2 arc_point;
  double extension_rotation = 0, rotation = 0, leader_length = 0;
  std::uint8_t flags2 = 0;  // ordinate
  Handle dimstyle = 0, block = 0;
};

template <class IO>
void DimensionCommonFields(IO& io, DimensionObject& o) {
  if (io.version >= Version::R2010) io.RC(o.version);
  io.BD3(o.extrusion);
  io.RD2(o.text_middle);
  io.BD(o.elevation);
  io.RC(o.flags1);
  io.TV(o.user_text);
  io.BD(o.text_rotation);
  io.BD(o.horizontal_direction);
  io.BD(o.block_scale.x), io.BD(o.block_scale.y), io.BD(o.block_scale.z);
  io.BD(o.block_rotation);
  if (io.version >= Version::R2000) {
    io.BS(o.attachment);
    io.BS(o.linespacing_style);
    io.BD(o.linespacing_factor);
    io.BD(o.measurement);
  }
  if (io.version >= Version::R2007) {
    io.B(o.unknown);
    io.B(o.flip_arrow1);
    io.B(o.flip_arrow2);
  }
  io.RD2(o.clone_insertion);
}

template <class IO>
void Fields(IO& io, DimensionObject& o) {
  EntityData(io, o.common);
  DimensionCommonFields(io, o);
  switch (static_cast<ObjectType>(o.common.prefix.type)) {
    case ObjectType::kDimensionOrdinate:
      io.BD3(o.definition), io.BD3(o.first), io.BD3(o.second);
      io.RC(o.flags2);
      break;
    case ObjectType::kDimensionLinear:
      io.BD3(o.first), io.BD3(o.second), io.BD3(o.definition);
      io.BD(o.extension_rotation);
      io.BD(o.rotation);
      break;
    case ObjectType::kDimensionAligned:
      io.BD3(o.first), io.BD3(o.second), io.BD3(o.definition);
      io.BD(o.extension_rotation);
      break;
    case ObjectType::kDimensionAngular3Point:
      io.BD3(o.definition), io.BD3(o.first), io.BD3(o.second), io.BD3(o.third);
      break;
    case ObjectType::kDimensionAngular2Line:
      io.RD2(o.arc_point);
      io.BD3(o.first), io.BD3(o.second), io.BD3(o.third), io.BD3(o.definition);
      break;
    case ObjectType::kDimensionRadius:
      io.BD3(o.definition), io.BD3(o.third);
      io.BD(o.leader_length);
      break;
    default:  // diameter
      io.BD3(o.third), io.BD3(o.definition);
      io.BD(o.leader_length);
      break;
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.dimstyle, RefCode::kHardPointer);
  io.H(o.block, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

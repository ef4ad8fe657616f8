/*
 * One template both reads and writes a block reference, the IO type deciding the direction. Fields
 * takes the object type from the entity prefix and hands over to InsertFields, which keeps the
 * stored order: entity data, geometry, attribute count, the MINSERT grid, then the handles after
 * HandleStream. Values met early steer later steps: has_attribs and the attribute list decide
 * which handles follow.
 */
#pragma once
// INSERT (7) and MINSERT (8): a block reference, MINSERT with rows and columns.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct InsertObject {
  EntityCommon common;
  Vec3 insertion;
  Vec3 scale{1, 1, 1};
  double rotation = 0;
  Vec3 extrusion = kUnitZ;
  bool has_attribs = false;
  // MINSERT only.
  std::uint16_t columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
  // Handles.
  Handle block_header = 0;
  Handle first_attrib = 0, last_attrib = 0, seqend = 0;
  std::vector<Handle> attribs;  // R2004+: the ATTRIBs, listed
};

// R2000 scale flags (BB): how many of the three factors are stored.
inline constexpr std::uint8_t kScaleAllStored = 0;  // x, then y and z with x as default
inline constexpr std::uint8_t kScaleXIsOne = 1;     // y and z with 1.0 as default
inline constexpr std::uint8_t kScaleUniform = 2;    // x only
inline constexpr std::uint8_t kScaleOne = 3;        // none: (1, 1, 1)

template <class IO>
void InsertFields(IO& io, InsertObject& o, bool minsert) {
  EntityData(io, o.common);
  io.BD3(o.insertion);
  if (io.version >= Version::R2000) {
    std::uint8_t flag = kScaleAllStored;
    // Reading skips this choice, as BB replaces flag. The all-ones test comes first because (1, 1,
    // 1) is also uniform. (2, 2, 2) stores 2 once, (1, 2, 3) stores y and z, and (2, 2, 3) falls
    // to the default case.
    if constexpr (!IO::kReading) {
      const Vec3& s = o.scale;
      if (s.x == 1 && s.y == 1 && s.z == 1)
        flag = kScaleOne;
      else if (s.x == s.y && s.x == s.z)
        flag = kScaleUniform;
      else if (s.x == 1)
        flag = kScaleXIsOne;
    }
    io.BB(flag);
    switch (flag) {
      case kScaleOne:
        o.scale = {1, 1, 1};
        break;
      case kScaleXIsOne:
        o.scale.x = 1;
        io.DD(o.scale.y, 1.0);
        io.DD(o.scale.z, 1.0);
        break;
      case kScaleUniform:
        io.RD(o.scale.x);
        o.scale.y = o.scale.z = o.scale.x;
        break;
      default:
        io.RD(o.scale.x);
        io.DD(o.scale.y, o.scale.x);
        io.DD(o.scale.z, o.scale.x);
        break;
    }
  } else {
    io.BD3(o.scale);
  }
  io.BD(o.rotation);
  io.BD3(o.extrusion);
  io.B(o.has_attribs);
  // On reading, BL replaces this count before Items uses it; the handle loop below then walks the
  // list.
  auto owned = static_cast<std::uint32_t>(o.attribs.size());
  if (io.version >= Version::R2004 && o.has_attribs) {
    io.BL(owned);
    io.Items(o.attribs, owned);
  }
  if (minsert) {
    io.BS(o.columns);
    io.BS(o.rows);
    io.BD(o.column_spacing);
    io.BD(o.row_spacing);
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.block_header, RefCode::kHardPointer);
  if (o.has_attribs) {
    if (io.version >= Version::R2004) {
      for (Handle& h : o.attribs) io.H(h, RefCode::kSoftPointer);
    } else {
      io.H(o.first_attrib, RefCode::kSoftPointer);
      io.H(o.last_attrib, RefCode::kSoftPointer);
    }
    io.H(o.seqend, RefCode::kHardOwner);
  }
}

// The type is tested before EntityData runs, so the prefix must already hold it, on reading too.
template <class IO>
void Fields(IO& io, InsertObject& o) {
  InsertFields(io, o, o.common.prefix.type == static_cast<std::uint16_t>(ObjectType::kMinsert));
}

}  // namespace vx::drawing::dwg

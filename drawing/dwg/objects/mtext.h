/*
 * Reads or writes a multiline text through one template, with the version adding fields at fixed
 * places. Background flags and the not_annotative bit are met before the parts they govern. When
 * that bit is set in R2018 or later, the overload for MtextColumns handles the nested block, and
 * an extra handle ends the handle stream.
 */
#pragma once
// MTEXT (44).
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint32_t kMtextBackgroundFill = 1;
inline constexpr std::uint32_t kMtextTextFrame = 0x10;  // R2018+
inline constexpr std::uint16_t kMtextDynamicColumns = 2;

// R2018+: the annotative scale object of an MTEXT that is not annotative (the redundant copy
// of its geometry, then its columns).
struct MtextColumns {
  std::uint16_t version = 0;
  bool default_flag = true;
  std::uint32_t attachment = 1;
  Vec3 x_axis, insertion;
  double rect_width = 0, rect_height = 0, extents_height = 0, extents_width = 0;
  std::uint16_t type = 0;  // 0 none, 1 static, 2 dynamic
  std::uint32_t count = 0;
  double width = 0, gutter = 0;
  bool auto_height = false, flow_reversed = false;
  std::vector<double> heights;
};

template <class IO>
void Fields(IO& io, MtextColumns& c) {
  io.BS(c.version);
  io.B(c.default_flag);
  io.BL(c.attachment);
  io.BD3(c.x_axis);
  io.BD3(c.insertion);
  io.BD(c.rect_width), io.BD(c.rect_height), io.BD(c.extents_height), io.BD(c.extents_width);
  io.BS(c.type);
  // Type 0 ends the block here: no column count, width or gutter is stored.
  if (c.type == 0) return;
  io.BL(c.count);
  io.BD(c.width);
  io.BD(c.gutter);
  io.B(c.auto_height);
  io.B(c.flow_reversed);
  // Heights are stored only for dynamic columns without automatic height. Their number is count,
  // not the size of heights, so a caller that writes must keep the two equal: count 3 goes with
  // three heights.
  if (!c.auto_height && c.type == kMtextDynamicColumns) {
    io.Items(c.heights, c.count);
    for (double& h : c.heights) io.BD(h);
  }
}

struct MtextObject {
  EntityCommon common;
  Vec3 insertion;
  Vec3 extrusion = kUnitZ;
  Vec3 x_axis{1, 0, 0};
  double rect_width = 0;
  double rect_height = 0;  // R2007+
  double text_height = 0;
  std::uint16_t attachment = 1;  // 1 top left
  std::uint16_t drawing_dir = 1;  // 1 left to right
  double extents_height = 0, extents_width = 0;
  std::string text;
  std::uint16_t linespacing_style = 1;
  double linespacing_factor = 1;
  bool unknown_bit = false;
  // R2004+: a background; R2018+: the annotative scale fields (kept to be read past).
  std::uint32_t background_flags = 0, background_transparency = 0;
  double background_scale = 1.5;
  CmColor background_color;
  bool not_annotative = false;
  MtextColumns columns;
  Handle style = 0;
  Handle appid = 0;  // R2018+, when not annotative
};

template <class IO>
void Fields(IO& io, MtextObject& o) {
  EntityData(io, o.common);
  io.BD3(o.insertion);
  io.BD3(o.extrusion);
  io.BD3(o.x_axis);
  io.BD(o.rect_width);
  // Earlier versions do not store this height, so reading them leaves the field as it was and
  // writing them drops it.
  if (io.version >= Version::R2007) io.BD(o.rect_height);
  io.BD(o.text_height);
  io.BS(o.attachment);
  io.BS(o.drawing_dir);
  io.BD(o.extents_height);
  io.BD(o.extents_width);
  io.TV(o.text);
  if (io.version >= Version::R2000) {
    io.BS(o.linespacing_style);
    io.BD(o.linespacing_factor);
    io.B(o.unknown_bit);
  }
  if (io.version >= Version::R2004) {
    io.BL(o.background_flags);
    // The frame bit counts only from R2018. Flags of 0x10 bring no background fields in an R2004
    // file but do in an R2018 one, while flags of 1 bring them in both. Testing the bit without
    // the version would shift all that follows.
    const bool frame = io.version >= Version::R2018 && (o.background_flags & kMtextTextFrame);
    if ((o.background_flags & kMtextBackgroundFill) || frame) {
      io.BD(o.background_scale);
      Cmc(io, o.background_color);
      io.BL(o.background_transparency);
    }
  }
  if (io.version >= Version::R2018) {
    io.B(o.not_annotative);
    if (o.not_annotative) Fields(io, o.columns);
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.style, RefCode::kHardPointer);
  // This repeats the condition that guards the columns, as data and handles must agree on it.
  if (io.version >= Version::R2018 && o.not_annotative) io.H(o.appid, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

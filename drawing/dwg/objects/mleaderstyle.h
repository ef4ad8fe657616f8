#pragma once
// MLEADERSTYLE (a class of its own): the properties a multileader takes unless it overrides
// them: content, leader lines, landing and dog-leg, arrowhead, text and block content. From
// 2010 the record says its version (2); earlier files hold the fields of version 2 as well.
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct MleaderstyleObject {
  ObjectCommon common;
  std::uint16_t class_version = 2;  // 2010+
  std::uint16_t content_type = 2, draw_mleader_order = 1, draw_leader_order = 0;
  std::uint32_t max_points = 2;
  double first_segment_angle = 0, second_segment_angle = 0;
  std::uint16_t leader_type = 1;
  CmColor line_color;
  Handle line_type = 0;
  std::uint32_t lineweight = static_cast<std::uint32_t>(-2);  // by block
  bool landing = true;
  double landing_gap = 2;
  bool dogleg = true;
  double dogleg_length = 8;
  std::string description;
  Handle arrow = 0;
  double arrow_size = 4;
  std::string default_text;
  Handle text_style = 0;
  std::uint16_t text_left = 1, text_right = 1, text_angle_type = 1, text_alignment = 0;
  CmColor text_color;
  double text_height = 4;
  bool text_frame = false, text_always_left = false;
  double align_space = 4;
  Handle block = 0;
  CmColor block_color;
  Vec3 block_scale{1, 1, 1};
  bool use_block_scale = true;
  double block_rotation = 0;
  bool use_block_rotation = true;
  std::uint16_t block_connection = 0;
  double scale = 1;
  bool changed = false, annotative = false;
  double break_size = 3.75;
  std::uint16_t attach_direction = 0, attach_top = 9, attach_bottom = 9;  // 2010+
  bool text_extended = false;                                              // 2013+
};

template <class IO>
void Fields(IO& io, MleaderstyleObject& o) {
  ObjectData(io, o.common);
  if (io.version >= Version::R2010) io.BS(o.class_version);
  io.BS(o.content_type);
  io.BS(o.draw_mleader_order);
  io.BS(o.draw_leader_order);
  io.BL(o.max_points);
  io.BD(o.first_segment_angle);
  io.BD(o.second_segment_angle);
  io.BS(o.leader_type);
  Cmc(io, o.line_color);
  io.BL(o.lineweight);
  io.B(o.landing);
  io.BD(o.landing_gap);
  io.B(o.dogleg);
  io.BD(o.dogleg_length);
  io.TV(o.description);
  io.BD(o.arrow_size);
  io.TV(o.default_text);
  io.BS(o.text_left);
  io.BS(o.text_right);
  io.BS(o.text_angle_type);
  io.BS(o.text_alignment);
  Cmc(io, o.text_color);
  io.BD(o.text_height);
  io.B(o.text_frame);
  io.B(o.text_always_left);
  io.BD(o.align_space);
  Cmc(io, o.block_color);
  io.BD3(o.block_scale);
  io.B(o.use_block_scale);
  io.BD(o.block_rotation);
  io.B(o.use_block_rotation);
  io.BS(o.block_connection);
  io.BD(o.scale);
  io.B(o.changed);
  io.B(o.annotative);
  io.BD(o.break_size);
  if (io.version >= Version::R2010) {
    io.BS(o.attach_direction);
    io.BS(o.attach_top);
    io.BS(o.attach_bottom);
  }
  if (io.version >= Version::R2013) io.B(o.text_extended);
  // Its handles follow its data, in the order the data meet them.
  io.HandleStream();
  ObjectHandles(io, o.common);
  io.H(o.line_type, RefCode::kHardPointer);
  io.H(o.arrow, RefCode::kHardPointer);
  io.H(o.text_style, RefCode::kHardPointer);
  io.H(o.block, RefCode::kHardPointer);
}

}  // namespace vx::drawing::dwg

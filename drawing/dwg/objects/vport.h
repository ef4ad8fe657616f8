#pragma once
// VPORT (65): a viewport table record (the "*Active" one holds the current view).
#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

struct VportObject {
  TableEntry entry;
  double view_height = 1, view_width = 1;
  Vec2 view_center;
  Vec3 view_target;
  Vec3 view_dir = kUnitZ;
  double view_twist = 0, lens_length = 50, front_clip = 0, back_clip = 0;
  std::uint8_t view_mode = 0;  // 4 bits
  std::uint8_t render_mode = 0;
  Vec2 lower_left, upper_right{1, 1};
  bool ucs_follow = false;
  std::uint16_t circle_zoom = 1000;
  bool fast_zoom = true;
  std::uint8_t ucs_icon = 3;
  bool grid_mode = false;
  Vec2 grid_unit{10, 10};
  bool snap_mode = false, snap_style = false;
  std::uint16_t snap_isopair = 0;
  double snap_angle = 0;
  Vec2 snap_base, snap_unit{10, 10};
  bool unknown = false;
  bool ucs_per_viewport = true;
  Vec3 ucs_origin, ucs_x{1, 0, 0}, ucs_y{0, 1, 0};
  double ucs_elevation = 0;
  std::uint16_t ucs_ortho_type = 0;
  Handle xref = 0, named_ucs = 0, base_ucs = 0;
};

template <class IO>
void Fields(IO& io, VportObject& o) {
  EntryData(io, o.entry);
  io.BD(o.view_height);
  io.BD(o.view_width);
  io.RD2(o.view_center);
  io.BD3(o.view_target);
  io.BD3(o.view_dir);
  io.BD(o.view_twist);
  io.BD(o.lens_length);
  io.BD(o.front_clip);
  io.BD(o.back_clip);
  for (int bit = 3; bit >= 0; --bit) {  // VIEWMODE, 4 bits, most significant first
    bool b = (o.view_mode >> bit) & 1;
    io.B(b);
    o.view_mode = static_cast<std::uint8_t>((o.view_mode & ~(1 << bit)) | (b ? 1 << bit : 0));
  }
  if (io.version >= Version::R2000) io.RC(o.render_mode);
  io.RD2(o.lower_left);
  io.RD2(o.upper_right);
  io.B(o.ucs_follow);
  io.BS(o.circle_zoom);
  io.B(o.fast_zoom);
  io.BB(o.ucs_icon);
  io.B(o.grid_mode);
  io.RD2(o.grid_unit);
  io.B(o.snap_mode);
  io.B(o.snap_style);
  io.BS(o.snap_isopair);
  io.BD(o.snap_angle);
  io.RD2(o.snap_base);
  io.RD2(o.snap_unit);
  if (io.version >= Version::R2000) {
    io.B(o.unknown);
    io.B(o.ucs_per_viewport);
    io.BD3(o.ucs_origin);
    io.BD3(o.ucs_x);
    io.BD3(o.ucs_y);
    io.BD(o.ucs_elevation);
    io.BS(o.ucs_ortho_type);
  }
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  if (io.version >= Version::R2000) {
    io.H(o.named_ucs, RefCode::kHardPointer);
    io.H(o.base_ucs, RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg

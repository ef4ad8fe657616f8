#pragma once
// VIEWPORT (34): a window of paper space onto model space. R13 and R14 hold its rectangle only
// (the view lies in extended data there) and name its VX record; from R2000 the view, snap,
// grid and UCS follow, the layers frozen in it and the entity that clips it; from R2004 its
// shade plot mode, from R2007 the major grid lines and its lighting.
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct ViewportObject {
  EntityCommon common;
  Vec3 center;
  double width = 0, height = 0;
  Vec3 view_target, view_direction{0, 0, 1};
  double view_twist = 0, view_height = 1, lens_length = 50, front_clip = 0, back_clip = 0;
  double snap_angle = 0;
  Vec2 view_center, snap_base, snap_spacing{10, 10}, grid_spacing{10, 10};
  std::uint16_t circle_zoom = 1000;
  std::uint16_t grid_major = 5;  // R2007+
  std::uint32_t status = 0;
  std::string style_sheet;
  std::uint8_t render_mode = 0;
  bool ucs_at_origin = true, ucs_per_viewport = false;
  Vec3 ucs_origin, ucs_x{1, 0, 0}, ucs_y{0, 1, 0};
  double ucs_elevation = 0;
  std::uint16_t ucs_ortho_view = 0;
  std::uint16_t shade_plot_mode = 0;  // R2004+
  // R2007+: lighting.
  bool default_lights = true;
  std::uint8_t default_lighting_type = 1;
  double brightness = 0, contrast = 0;
  CmColor ambient_color = IndexColor(250);
  std::vector<Handle> frozen_layers;
  Handle vx_record = 0;  // R13-R2000
  Handle clip_boundary = 0, named_ucs = 0, base_ucs = 0;
  Handle background = 0, visual_style = 0, shade_plot = 0, sun = 0;  // R2007+
};

template <class IO>
void Fields(IO& io, ViewportObject& o) {
  EntityData(io, o.common);
  io.BD3(o.center);
  io.BD(o.width), io.BD(o.height);
  auto frozen = static_cast<std::uint32_t>(o.frozen_layers.size());
  if (io.version >= Version::R2000) {
    io.BD3(o.view_target), io.BD3(o.view_direction);
    io.BD(o.view_twist), io.BD(o.view_height), io.BD(o.lens_length), io.BD(o.front_clip), io.BD(o.back_clip);
    io.BD(o.snap_angle);
    io.RD2(o.view_center), io.RD2(o.snap_base), io.RD2(o.snap_spacing), io.RD2(o.grid_spacing);
    io.BS(o.circle_zoom);
    if (io.version >= Version::R2007) io.BS(o.grid_major);
    io.BL(frozen);
    io.BL(o.status);
    io.TV(o.style_sheet);
    io.RC(o.render_mode);
    io.B(o.ucs_at_origin), io.B(o.ucs_per_viewport);
    io.BD3(o.ucs_origin), io.BD3(o.ucs_x), io.BD3(o.ucs_y);
    io.BD(o.ucs_elevation);
    io.BS(o.ucs_ortho_view);
    if (io.version >= Version::R2004) io.BS(o.shade_plot_mode);
    if (io.version >= Version::R2007) {
      io.B(o.default_lights);
      io.RC(o.default_lighting_type);
      io.BD(o.brightness), io.BD(o.contrast);
      Cmc(io, o.ambient_color);
    }
    io.Items(o.frozen_layers, frozen);
  }
  io.HandleStream();
  EntityHandles(io, o.common);
  if (io.version < Version::R2000) io.H(o.vx_record, RefCode::kHardPointer);
  if (io.version >= Version::R2000) {
    const RefCode frozen_code = io.version >= Version::R2004 ? RefCode::kSoftPointer : RefCode::kHardPointer;
    for (Handle& h : o.frozen_layers) io.H(h, frozen_code);
    io.H(o.clip_boundary, RefCode::kHardPointer);
    if (io.version == Version::R2000) io.H(o.vx_record, RefCode::kHardPointer);
    io.H(o.named_ucs, RefCode::kHardPointer), io.H(o.base_ucs, RefCode::kHardPointer);
  }
  if (io.version >= Version::R2007) {
    io.H(o.background, RefCode::kSoftPointer), io.H(o.visual_style, RefCode::kHardPointer);
    io.H(o.shade_plot, RefCode::kSoftPointer), io.H(o.sun, RefCode::kHardOwner);
  }
}

}  // namespace vx::drawing::dwg

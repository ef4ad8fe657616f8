#pragma once
// LAYOUT (a class in R2000 files): the plot settings and the layout of a space ("Model" for
// model space, "Layout1" for paper space). From R2004 the plot view is a handle in place of
// its name, shade plot settings follow the scale and the layout lists its viewports; from
// R2007 a visual style for shaded plots is named.
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct LayoutObject {
  ObjectCommon common;
  // Plot settings.
  std::string page_setup_name, printer_config;
  std::uint16_t plot_flags = 688;  // DXF 70 of a new layout
  double left_margin = 0, bottom_margin = 0, right_margin = 0, top_margin = 0;
  double paper_width = 0, paper_height = 0;
  std::string paper_size;
  Vec2 plot_origin;
  std::uint16_t paper_units = 0, plot_rotation = 0, plot_type = 5;
  Vec2 window_min, window_max;
  std::string plot_view_name;  // R13-R2000
  Handle plot_view = 0;        // R2004+
  double paper_units_scale = 1, drawing_units_scale = 1;
  std::string style_sheet;
  std::uint16_t scale_type = 0;
  double scale_factor = 1;
  Vec2 paper_image_origin;
  // R2004+: shade plot mode (0 as displayed), resolution level (2 normal) and custom DPI.
  std::uint16_t shade_plot_mode = 0, shade_plot_res_level = 2, shade_plot_custom_dpi = 300;
  Handle shade_plot_visual_style = 0;  // R2007+
  // Layout.
  std::string name;
  std::uint16_t tab_order = 0;
  std::uint16_t flags = 0;
  Vec3 ucs_origin;
  Vec2 limits_min, limits_max{12, 9};
  Vec3 insertion_base;
  Vec3 ucs_x{1, 0, 0}, ucs_y{0, 1, 0};
  double elevation = 0;
  std::uint16_t ortho_view = 0;
  Vec3 extents_min{1e20, 1e20, 1e20}, extents_max{-1e20, -1e20, -1e20};
  Handle block_record = 0, active_viewport = 0, base_ucs = 0, named_ucs = 0;
  std::vector<Handle> viewports;  // R2004+
};

template <class IO>
void Fields(IO& io, LayoutObject& o) {
  ObjectData(io, o.common);
  io.TV(o.page_setup_name);
  io.TV(o.printer_config);
  io.BS(o.plot_flags);
  io.BD(o.left_margin), io.BD(o.bottom_margin), io.BD(o.right_margin), io.BD(o.top_margin);
  io.BD(o.paper_width), io.BD(o.paper_height);
  io.TV(o.paper_size);
  io.BD2(o.plot_origin);
  io.BS(o.paper_units), io.BS(o.plot_rotation), io.BS(o.plot_type);
  io.BD2(o.window_min), io.BD2(o.window_max);
  if (io.version < Version::R2004) io.TV(o.plot_view_name);
  io.BD(o.paper_units_scale), io.BD(o.drawing_units_scale);
  io.TV(o.style_sheet);
  io.BS(o.scale_type);
  io.BD(o.scale_factor);
  io.BD2(o.paper_image_origin);
  if (io.version >= Version::R2004) {
    io.BS(o.shade_plot_mode), io.BS(o.shade_plot_res_level), io.BS(o.shade_plot_custom_dpi);
  }
  io.TV(o.name);
  io.BS(o.tab_order);
  io.BS(o.flags);
  io.BD3(o.ucs_origin);
  io.RD2(o.limits_min), io.RD2(o.limits_max);
  io.BD3(o.insertion_base);
  io.BD3(o.ucs_x), io.BD3(o.ucs_y);
  io.BD(o.elevation);
  io.BS(o.ortho_view);
  io.BD3(o.extents_min), io.BD3(o.extents_max);
  if (io.version >= Version::R2004) {
    auto n = static_cast<std::uint32_t>(o.viewports.size());
    io.BL(n);
    io.Items(o.viewports, n);
  }
  io.HandleStream();
  ObjectHandles(io, o.common);
  if (io.version >= Version::R2004) io.H(o.plot_view, RefCode::kHardPointer);
  if (io.version >= Version::R2007) io.H(o.shade_plot_visual_style, RefCode::kSoftPointer);
  io.H(o.block_record, RefCode::kSoftPointer);
  io.H(o.active_viewport, RefCode::kSoftPointer);
  io.H(o.base_ucs, RefCode::kHardPointer);
  io.H(o.named_ucs, RefCode::kHardPointer);
  for (Handle& v : o.viewports) io.H(v, RefCode::kSoftPointer);
}

}  // namespace vx::drawing::dwg

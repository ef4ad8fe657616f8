/*
 * Describes a viewport table record and transfers it in one pass that serves both reading and
 * writing. EntryData handles the fields common to table records, then Fields sends the view, grid
 * and snap settings, with blocks for R2000 and R2007 placed between older fields where those
 * releases have them. After HandleStream come the handles, whose version blocks stand in another
 * order than those of the data.
 */
#pragma once
// VPORT (65): a viewport table record (the "*Active" one holds the current view).
#include "drawing/dwg/objects/table_entry.h"

namespace vx::drawing::dwg {

// The ambient light colour of a new viewport: index 250, RGB 51,51,51.
inline constexpr std::uint16_t kAmbientIndex = 250;
inline constexpr std::uint32_t kAmbientRgb = 0x333333;
// The shift binds tighter than the or, so the colour method fills the top byte and 0x333333 the
// lower 24 bits. The index set by IndexColor stays beside this value.
inline CmColor AmbientDefault() {
  CmColor c = IndexColor(kAmbientIndex);
  c.value = kColorMethodTrueColor << 24 | kAmbientRgb;
  return c;
}

struct VportObject {
  TableEntry entry;
  double view_height = 1, view_width = 1;
  Vec2 view_center;
  Vec3 view_target;
  Vec3 view_dir = kUnitZ;
  double view_twist = 0, lens_length = 50, front_clip = 0, back_clip = 0;
  std::uint8_t view_mode = 0;  // 4 bits
  std::uint8_t render_mode = 0;
  // R2007+: the lighting of the view (AutoCAD's defaults: its default lights, a dark grey
  // ambient light).
  bool use_default_lights = true;
  std::uint8_t default_lighting_type = 1;
  double brightness = 0, contrast = 0;
  CmColor ambient_color = AmbientDefault();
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
  std::uint16_t grid_flags = 3, grid_major = 5;  // R2007+: grid beyond limits, adaptive; lines per major line
  Handle xref = 0, named_ucs = 0, base_ucs = 0;
  Handle background = 0, visual_style = 0, sun = 0;  // R2007+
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
    // The same three lines serve both directions: when writing, b is sent and put back unchanged;
    // when reading, B replaces b and the bit is set or cleared to match. Stored bits 1, 0, 0, 1
    // give 8 + 1 = 9. Bits above the lowest four are neither sent nor altered.
    bool b = (o.view_mode >> bit) & 1;
    io.B(b);
    o.view_mode = static_cast<std::uint8_t>((o.view_mode & ~(1 << bit)) | (b ? 1 << bit : 0));
  }
  if (io.version >= Version::R2000) io.RC(o.render_mode);
  if (io.version >= Version::R2007) {
    io.B(o.use_default_lights);
    io.RC(o.default_lighting_type);
    io.BD(o.brightness);
    io.BD(o.contrast);
    Cmc(io, o.ambient_color);
  }
  io.RD2(o.lower_left);
  io.RD2(o.upper_right);
  io.B(o.ucs_follow);
  io.BS(o.circle_zoom);
  io.B(o.fast_zoom);
  // BB is a two-bit code, so only values 0 to 3 fit; the initial 3 is the largest.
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
  if (io.version >= Version::R2007) {
    io.BS(o.grid_flags);
    io.BS(o.grid_major);
  }
  io.HandleStream();
  ObjectHandles(io, o.entry.common);
  io.H(o.xref, RefCode::kHardPointer);
  // The R2007 handles go ahead of the UCS handles, although the UCS came in with R2000. An R2007
  // record thus has xref, background, visual style, sun, named UCS and base UCS; an R2000 one has
  // xref and the two UCS handles; an older one has xref alone.
  if (io.version >= Version::R2007) {
    io.H(o.background, RefCode::kSoftPointer);
    io.H(o.visual_style, RefCode::kHardPointer);
    io.H(o.sun, RefCode::kHardOwner);
  }
  if (io.version >= Version::R2000) {
    io.H(o.named_ucs, RefCode::kHardPointer);
    io.H(o.base_ucs, RefCode::kHardPointer);
  }
}

}  // namespace vx::drawing::dwg

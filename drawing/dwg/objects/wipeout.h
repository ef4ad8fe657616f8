#pragma once
// WIPEOUT (a class of its own) and IMAGE share these fields: the corner and the vectors of a
// pixel, the size in pixels, display flags, clipping and the clipping boundary; then the
// image definition and its reactor (none for a wipeout) after the common handles. From R2010
// a flag says which side of the boundary is clipped.
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

inline constexpr std::uint16_t kClipBoundaryRectangle = 1;

struct RasterObject {
  EntityCommon common;
  std::uint32_t class_version = 0;
  Vec3 origin, u{1, 0, 0}, v{0, 1, 0};
  Vec2 size{1, 1};
  std::uint16_t display = 0;
  bool clipping = false;
  std::uint8_t brightness = 50, contrast = 50, fade = 0;
  bool clip_mode = false;  // R2010+
  std::uint16_t clip_type = kClipBoundaryRectangle;
  std::vector<Vec2> clip;
  Handle imagedef = 0, reactor = 0;
};

template <class IO>
void Fields(IO& io, RasterObject& o) {
  EntityData(io, o.common);
  io.BL(o.class_version);
  io.BD3(o.origin);
  io.BD3(o.u);
  io.BD3(o.v);
  io.RD2(o.size);
  io.BS(o.display);
  io.B(o.clipping);
  io.RC(o.brightness);
  io.RC(o.contrast);
  io.RC(o.fade);
  if (io.version >= Version::R2010) io.B(o.clip_mode);
  io.BS(o.clip_type);
  auto n = static_cast<std::uint32_t>(o.clip.size());
  if (o.clip_type == kClipBoundaryRectangle) n = 2;
  else io.BL(n);
  io.Items(o.clip, n);
  for (Vec2& p : o.clip) io.RD2(p);
  io.HandleStream();
  EntityHandles(io, o.common);
  io.H(o.imagedef, RefCode::kHardPointer);
  io.H(o.reactor, RefCode::kHardOwner);
}

}  // namespace vx::drawing::dwg

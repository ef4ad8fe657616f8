#pragma once
// LIGHT (a class of its own, AcDbLight): class version, name, type, status, colour (CMC),
// glyph plotted, intensity, position, target, attenuation, hot spot and fall-off, shadows;
// then the common handles. The photometric fields that follow in drawings of photometric
// lighting units are not read (the object's size bounds what is).
#include <string>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct LightObject {
  EntityCommon common;
  std::uint32_t class_version = 1;
  std::string name;
  std::uint32_t type = 2;
  bool status = true;
  CmColor color;
  bool plot_glyph = false;
  double intensity = 1;
  Vec3 position, target;
  std::uint32_t attenuation_type = 0;
  bool use_limits = false;
  double start_limit = 1, end_limit = 10;
  double hotspot = 0, falloff = 0;
  bool cast_shadows = true;
  std::uint32_t shadow_type = 0;
  std::uint16_t shadow_map_size = 256;
  std::uint8_t shadow_softness = 1;
};

template <class IO>
void Fields(IO& io, LightObject& o) {
  EntityData(io, o.common);
  io.BL(o.class_version);
  io.TV(o.name);
  io.BL(o.type);
  io.B(o.status);
  Cmc(io, o.color);
  io.B(o.plot_glyph);
  io.BD(o.intensity);
  io.BD3(o.position);
  io.BD3(o.target);
  io.BL(o.attenuation_type);
  io.B(o.use_limits);
  io.BD(o.start_limit);
  io.BD(o.end_limit);
  io.BD(o.hotspot);
  io.BD(o.falloff);
  io.B(o.cast_shadows);
  io.BL(o.shadow_type);
  io.BS(o.shadow_map_size);
  io.RC(o.shadow_softness);
  io.HandleStream();
  EntityHandles(io, o.common);
}

}  // namespace vx::drawing::dwg

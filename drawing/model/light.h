#pragma once
// A LIGHT read from a file (AcDbLight), kept as the file holds it: its name, type (1 distant,
// 2 point, 3 spot), whether it is on, its colour, whether its glyph is plotted, its intensity,
// position and target, attenuation, hot spot and fall-off angles (radians) and its shadows.
// Photometric data (files whose lighting units are photometric) is not kept. It is not drawn.
#include <cstdint>
#include <string>

#include "platform/values.h"

namespace vx::drawing {

struct LightGeom {
  std::uint32_t class_version = 1;
  std::string name;
  std::uint32_t type = 2;
  bool on = true;
  std::uint16_t color = 7;        // palette index (256 by layer, 0 by block)
  std::uint32_t color_value = 0;  // DWG 2004+: method << 24 | value (0xC2RRGGBB a true colour); 0 none
  bool plot_glyph = false;
  double intensity = 1;
  Point position, target{0, 0, -1};
  std::uint32_t attenuation_type = 0;
  bool use_attenuation_limits = false;
  double attenuation_start = 1, attenuation_end = 10;
  double hotspot = 0, falloff = 0;
  bool cast_shadows = true;
  std::uint32_t shadow_type = 0;
  std::uint16_t shadow_map_size = 256;
  std::uint8_t shadow_softness = 1;
};

}  // namespace vx::drawing

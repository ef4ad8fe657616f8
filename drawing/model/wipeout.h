#pragma once
// A wipeout read from a file: an area that hides what lies below it, kept as the file holds it
// (the fields of a raster image without its picture): its corner and pixel vectors, its size
// in pixels, display flags and its clipping boundary in pixel coordinates.
#include <cstdint>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// The clipping boundary: two corners of a rectangle, or a polygon.
inline constexpr std::uint16_t kClipRectangle = 1;
inline constexpr std::uint16_t kClipPolygon = 2;

struct WipeoutGeom {
  std::uint32_t class_version = 0;
  Point origin;           // the lower left corner
  Point u{1, 0, 0};       // one pixel along the bottom edge
  Point v{0, 1, 0};       // one pixel up the left edge
  double width = 1, height = 1;  // in pixels
  std::uint16_t display = 0;     // DXF 70: 1 show, 2 show unaligned, 4 clipped, 8 transparent
  bool clipping = false;
  std::uint8_t brightness = 50, contrast = 50, fade = 0;
  bool clip_inside = false;  // DWG 2010+: the inside of the boundary is clipped away
  std::uint16_t clip_type = kClipRectangle;
  std::vector<Point> clip;  // in pixel coordinates (z 0)
};

}  // namespace vx::drawing

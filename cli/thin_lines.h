#pragma once
// Lines one pixel wide, anti-aliased, drawn straight into the pixels of an image. Cairo takes
// microseconds for every stroke however short, and far more where strokes overlap; a picture
// of a million lines draws them here in a few nanoseconds a pixel, each line at a cost that
// only its length sets.
#include <cstdint>

#include "drawing/render/view.h"

namespace vx::cli {

// The pixels of an image: 32 bits each, 0x00RRGGBB (Cairo's RGB24), rows `stride` bytes apart.
class PixelCanvas {
 public:
  PixelCanvas(std::uint8_t* data, int width, int height, int stride)
      : data_(data), width_(width), height_(height), stride_(stride) {}

  // A line from a to b, in pixels (x to the right, y down, the pixel (i, j) covering i..i+1
  // and j..j+1), in the colour `rgb` (red in the low byte). Parts outside the image are left
  // out; a line of length 0 is a dot.
  void Line(drawing::ViewPoint a, drawing::ViewPoint b, std::int32_t rgb);
  // A round dot one pixel across, centred on p.
  void Dot(drawing::ViewPoint p, std::int32_t rgb);

 private:
  // Blends `rgb` over pixel (x, y) by `coverage` (0 to 1); pixels outside are left out.
  void Plot(int x, int y, double coverage, std::int32_t rgb);
  // The steps of a line along its major axis (x, or y when `steep`).
  template <bool steep>
  void Steps(double x0, double y0, double x1, double y1, std::int32_t rgb);

  std::uint8_t* data_;
  int width_, height_, stride_;
};

}  // namespace vx::cli

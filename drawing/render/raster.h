#pragma once
// A small picture of palette indices, drawn without smoothing: lines one pixel wide and areas
// filled under the even-odd rule. Coordinates are in pixels, x to the right and y up from the
// bottom edge; pixel (i, j) covers [i, i + 1) x [j, j + 1). Row 0 is the bottom row, as in
// a BMP file.
#include <cstdint>
#include <span>
#include <vector>

#include "drawing/render/view.h"

namespace vx::drawing {

// Cuts the segment a-b to the box [lo_x, hi_x] x [lo_y, hi_y]; false when nothing of it is
// inside.
bool ClipSegment(ViewPoint& a, ViewPoint& b, double lo_x, double lo_y, double hi_x, double hi_y);

class IndexedRaster {
 public:
  IndexedRaster(int width, int height, std::uint8_t background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Every row from the bottom one up, `Width()` indices each.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // The line between two points (its part inside the picture).
  void Line(ViewPoint a, ViewPoint b, std::uint8_t index);
  // The pixels whose centres lie inside the loops (each closed by itself).
  void Fill(std::span<const std::vector<ViewPoint>> loops, std::uint8_t index);

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  void Set(int x, int y, std::uint8_t index) {
    if (Inside(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = index;
  }
  // Lines of fewer steps than this are stepped exactly by StepInside.
  static constexpr int kMostExactSteps = 1 << 15;
  // The line from pixel (x, y), dx and dy pixels long (>= 0) in the directions sx and sy, its
  // two end pixels inside the picture (so every pixel of it is).
  void StepInside(int x, int y, int dx, int dy, int sx, int sy, std::uint8_t index);

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::vector<double> crossings_;
};

}  // namespace vx::drawing

#pragma once
// The zoom to the whole drawing: drawing coordinates (y up) to the pixels of a rectangle
// (y down), one scale for both axes so the drawing keeps its proportions, centred, with a
// small margin so that lines on the extents stay inside the picture. Every back end (SVG,
// PNG, the window) places the drawing with this one mapping.
namespace vx::drawing {

// An axis-aligned box in drawing units; `empty` until a point is added.
struct ViewBox {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;

  void Add(double x, double y);
  void Add(const ViewBox& other);
  double Width() const { return empty ? 0 : max_x - min_x; }
  double Height() const { return empty ? 0 : max_y - min_y; }
};

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// Share of the shorter picture side left free on each side of the drawing.
inline constexpr double kViewMarginShare = 0.03;

// pixel x = offset_x + x * scale; pixel y = offset_y - y * scale.
struct ViewTransform {
  double scale = 1, offset_x = 0, offset_y = 0;

  double PixelX(double x) const { return offset_x + x * scale; }
  double PixelY(double y) const { return offset_y - y * scale; }
  double DrawingX(double px) const { return (px - offset_x) / scale; }
  double DrawingY(double py) const { return (offset_y - py) / scale; }
  // Drawing units covered by one pixel.
  double UnitsPerPixel() const { return 1 / scale; }
};

// The mapping that shows the whole of `extents` in `rect`. An empty box shows the unit
// square at the origin; a box without width or height (a single point, a horizontal line)
// is widened to a square around its middle. A rectangle without area maps onto one pixel.
ViewTransform FitView(const ViewBox& extents, const PixelRect& rect);
// The same without a margin: `window` fills `rect` along one axis and is centred along the other.
ViewTransform FitWindow(const ViewBox& window, const PixelRect& rect);

}  // namespace vx::drawing

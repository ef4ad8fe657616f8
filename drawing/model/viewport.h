#pragma once
// A VIEWPORT of paper space: a window on paper through which a layout shows model space.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// A VIEWPORT: a rectangle on paper (centre, width, height in paper units) showing model space
// as its view says: the view looks from `view_direction` at `view_target`, `view_center`
// (in the view's own plane, relative to the target) lies in the middle of the rectangle,
// `view_height` model units fill its height, and the view is turned by `view_twist` (radians).
// The first viewport of a layout (its `id` 1) is the sheet itself, shown by the layout rather
// than through it.
struct ViewportGeom {
  Point center;
  double width = 0, height = 0;
  Point view_target;
  Point view_direction{0, 0, 1};
  double view_twist = 0;
  double view_height = 1;
  double view_center_x = 0, view_center_y = 0;
  double lens_length = 50, front_clip = 0, back_clip = 0;
  double snap_angle = 0;
  double snap_base_x = 0, snap_base_y = 0, snap_spacing_x = 10, snap_spacing_y = 10;
  double grid_spacing_x = 10, grid_spacing_y = 10;
  std::int32_t circle_zoom = 1000;
  std::int32_t grid_major = 5;
  // The status flags (DXF 90) as the file holds them.
  std::uint32_t status = 0;
  std::int32_t id = 0;  // DXF 69; 0 when the file gave none
  std::string style_sheet;
  std::uint8_t render_mode = 0;
  bool ucs_per_viewport = false, ucs_at_origin = true;
  Point ucs_origin, ucs_x{1, 0, 0}, ucs_y{0, 1, 0};
  double ucs_elevation = 0;
  std::int16_t ucs_ortho_view = 0;
  std::int16_t shade_plot_mode = 0;
  // Layers frozen in this viewport only: positions in the document's layer list.
  std::vector<std::uint32_t> frozen_layers;
  // The entity that clips the viewport (status bit kViewportClipped): its position in the
  // layout's entity list, -1 for none or one the reader did not find.
  std::int64_t clip_entity = -1;

  // Paper units per model unit.
  double Scale() const { return view_height > 0 ? height / view_height : 1; }
};

// Status flag of a viewport whose boundary is another entity.
inline constexpr std::uint32_t kViewportClipped = 0x10000;
// Status flag of a viewport that is switched on (DXF 90 bit 17 is "is on").
inline constexpr std::uint32_t kViewportOn = 0x20000;

}  // namespace vx::drawing

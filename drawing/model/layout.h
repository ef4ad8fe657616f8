#pragma once
// Paper space: the layouts of a drawing (each a sheet with its plot settings and the entities
// drawn on it) and the viewports through which a layout shows model space.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/entity.h"
#include "drawing/model/extended_data.h"
#include "drawing/model/file_handles.h"

namespace vx::drawing {

struct Document;

// The plot settings of a layout, as the LAYOUT object (or the DXF PLOTSETTINGS part) holds them.
struct PlotSettings {
  std::string page_setup_name, printer_config;
  std::uint16_t plot_flags = 688;
  double left_margin = 0, bottom_margin = 0, right_margin = 0, top_margin = 0;
  double paper_width = 0, paper_height = 0;  // millimetres
  std::string paper_size;
  double plot_origin_x = 0, plot_origin_y = 0;
  std::uint16_t paper_units = 0, plot_rotation = 0, plot_type = 5;
  double window_min_x = 0, window_min_y = 0, window_max_x = 0, window_max_y = 0;
  std::string plot_view_name;
  double paper_units_scale = 1, drawing_units_scale = 1;
  std::string style_sheet;
  std::uint16_t scale_type = 0;
  double scale_factor = 1;
  double paper_image_origin_x = 0, paper_image_origin_y = 0;
  std::uint16_t shade_plot_mode = 0, shade_plot_res_level = 2, shade_plot_custom_dpi = 300;
};

// A layout: model space's ("Model", `model` set, whose entities are the document's own) or a
// sheet of paper space with the entities drawn on it, its viewports among them (their pool
// ranges refer to the document's pools, as a block's do).
struct Layout {
  std::string name;
  std::uint16_t tab_order = 0;
  std::uint16_t flags = 0;
  bool model = false;
  // Its block record as the file named it ("*Paper_Space", "*Paper_Space0", ...); the one
  // named "*Paper_Space" is the active sheet.
  std::string block_name;
  PlotSettings plot;
  Point ucs_origin;
  double limits_min_x = 0, limits_min_y = 0, limits_max_x = 12, limits_max_y = 9;
  Point insertion_base;
  Point ucs_x{1, 0, 0}, ucs_y{0, 1, 0};
  double elevation = 0;
  std::uint16_t ortho_view = 0;
  Point extents_min{1e20, 1e20, 1e20}, extents_max{-1e20, -1e20, -1e20};
  std::vector<Entity> entities;
  // In the file read (file_handles.h): the LAYOUT, its block record with BLOCK and ENDBLK, and
  // beside `entities` their handles. Model space's and the active sheet's standard handles
  // (StandardHandles) are the ones a save keeps for those.
  FileHandle handle = kNoHandle, block_handle = kNoHandle, begin_handle = kNoHandle, end_handle = kNoHandle;
  std::vector<FileHandle> entity_handles;
};

// The block names a save gives the sheets (the active one first): "*Paper_Space" for the
// active one, its name as read for another whose name is a "*Paper_Space" name of its own,
// else the first free "*Paper_Space0", "*Paper_Space1", ...
std::vector<std::string> SheetBlockNames(const std::vector<const Layout*>& sheets);

// R12 to R14 files keep a viewport's view in its extended data (application ACAD, items after
// the text "MVIEW": the view target and direction, twist, height, centre, lens and clipping,
// then modes, snap and grid, and the frozen layers by name): the view fields of `v` from them.
// False, `v` unchanged, when the data hold no such view.
bool ViewFromExtendedData(const ExtendedData& data, const Document& doc, ViewportGeom& v);

// The extended data of a viewport for files that keep its view there (R12): `data` with the
// items of the view (in the form above) after those of its ACAD group, unless it holds them.
ExtendedData WithViewInExtendedData(ExtendedData data, const Document& doc, const ViewportGeom& v);

// The layout's viewports that show model space: all but the sheet's own (the first viewport).
std::vector<const ViewportGeom*> ModelViewportsOf(const Layout& layout);

}  // namespace vx::drawing

/*
 * Carries a viewport's view into and out of the flat item list of its ACAD extended data, names
 * the block of each sheet for a save, and picks out the viewports that show model space. The
 * reader and the writer of the view share one item order, so a change to one needs the same change
 * in the other. Frozen layers are indices in the viewport but names in the items, which is why
 * both need the document.
 */
#include "drawing/model/layout.h"

#include <set>

#include "core/text_case.h"
#include "drawing/model/document.h"

namespace vx::drawing {

bool ViewFromExtendedData(const ExtendedData& data, const Document& doc, ViewportGeom& v) {
  const XDataGroup* acad = FindXData(data, "ACAD");
  if (acad == nullptr) return false;
  const std::vector<XDataItem>& items = acad->items;
  std::size_t at = 0;
  while (at < items.size() && !(items[at].code == xdata::kText && EqualsNoCase(items[at].text, "MVIEW"))) ++at;
  if (at == items.size()) return false;
  // The items of the view in their order, by kind: points, reals and integers.
  std::vector<Point> points;
  std::vector<double> reals;
  std::vector<std::uint32_t> frozen;
  // Each value is known only by its position among those of its kind, so control items and
  // integers in between are passed over without harm. A frozen layer whose name the document lacks
  // is dropped.
  for (std::size_t k = at + 1; k < items.size(); ++k) {
    const XDataItem& item = items[k];
    if (item.code >= xdata::kPoint && item.code <= xdata::kLastPoint) points.push_back(item.point);
    else if (item.code >= xdata::kReal && item.code <= xdata::kLastReal) reals.push_back(item.real);
    else if (item.code == xdata::kLayerName)
      if (const std::int64_t layer = doc.FindLayer(item.text); layer >= 0) frozen.push_back(static_cast<std::uint32_t>(layer));
  }
  // Target and direction; twist, height, centre x and y, lens, front and back clipping; snap
  // angle, base x and y, spacing x and y, grid x and y.
  constexpr std::size_t kViewReals = 7, kAllReals = 14;
  // Nothing in `v` is written before this check, which is what leaves it unchanged on false.
  if (points.size() < 2 || reals.size() < kViewReals) return false;
  v.view_target = points[0];
  v.view_direction = points[1];
  v.view_twist = reals[0], v.view_height = reals[1];
  v.view_center_x = reals[2], v.view_center_y = reals[3];
  v.lens_length = reals[4], v.front_clip = reals[5], v.back_clip = reals[6];
  // Snap and grid are taken all together or not at all: with 7 to 13 reals `v` keeps the values it
  // had.
  if (reals.size() >= kAllReals) {
    v.snap_angle = reals[7];
    v.snap_base_x = reals[8], v.snap_base_y = reals[9];
    v.snap_spacing_x = reals[10], v.snap_spacing_y = reals[11];
    v.grid_spacing_x = reals[12], v.grid_spacing_y = reals[13];
  }
  v.frozen_layers = std::move(frozen);
  return true;
}

ExtendedData WithViewInExtendedData(ExtendedData data, const Document& doc, const ViewportGeom& v) {
  const XDataGroup* acad = FindXData(data, "ACAD");
  std::vector<XDataItem> items = acad != nullptr ? acad->items : std::vector<XDataItem>{};
  // A view already present wins, even if `v` differs from it, so the group does not end up with
  // two.
  for (const XDataItem& item : items)
    if (item.code == xdata::kText && EqualsNoCase(item.text, "MVIEW")) return data;
  // The version of the view's data as R12 files give it, and their default modes: fast zoom
  // and the UCS icon on, snap and grid off.
  constexpr std::int16_t kMviewVersion = 16;
  auto open = [] { XDataItem i; i.code = xdata::kControl; i.text = "{"; return i; };
  auto close = [] { XDataItem i; i.code = xdata::kControl; i.text = "}"; return i; };
  items.push_back(XText("MVIEW"));
  items.push_back(open());
  items.push_back(XInt16(kMviewVersion));
  items.push_back(XPoint(v.view_target));
  items.push_back(XPoint(v.view_direction));
  // These are reals 0 to 6 as ViewFromExtendedData counts them; the snap and grid loop below
  // writes 7 to 13.
  for (double r : {v.view_twist, v.view_height, v.view_center_x, v.view_center_y, v.lens_length, v.front_clip,
                   v.back_clip})
    items.push_back(XReal(r));
  items.push_back(XInt16(0));  // view mode
  items.push_back(XInt16(static_cast<std::int16_t>(v.circle_zoom)));
  for (int mode : {1, 1, 0, 0, 0, 0}) items.push_back(XInt16(static_cast<std::int16_t>(mode)));  // fast zoom ... snap isopair
  for (double r : {v.snap_angle, v.snap_base_x, v.snap_base_y, v.snap_spacing_x, v.snap_spacing_y, v.grid_spacing_x,
                   v.grid_spacing_y})
    items.push_back(XReal(r));
  items.push_back(XInt16(0));  // shown when plotted
  items.push_back(open());
  // An index beyond the document's layers has no name to write and is skipped.
  for (std::uint32_t layer : v.frozen_layers)
    if (layer < doc.layers.size()) {
      XDataItem name;
      name.code = xdata::kLayerName;
      name.text = doc.layers[layer].name;
      items.push_back(std::move(name));
    }
  items.push_back(close());
  items.push_back(close());
  SetXData(data, "ACAD", std::move(items));
  return data;
}

std::vector<std::string> SheetBlockNames(const std::vector<const Layout*>& sheets) {
  constexpr std::string_view kActive = "*Paper_Space";
  std::vector<std::string> names(sheets.size());
  std::set<std::string> taken{UpperText(kActive)};
  // Names worth keeping are claimed for every sheet before any is made up, so a new name cannot
  // take one that a later sheet brings. With sheets read as "*Paper_Space", "A" and
  // "*Paper_Space0", the third keeps its name and "A" becomes "*Paper_Space1".
  for (std::size_t k = 1; k < sheets.size(); ++k) {
    const std::string& read = sheets[k]->block_name;
    const std::string key = UpperText(read);
    // Names are compared in upper case; a repeated one fails the insert and stays empty for the
    // numbering loop below.
    if (key.size() > kActive.size() && key.starts_with(UpperText(kActive)) && taken.insert(key).second)
      names[k] = std::string(kActive) + read.substr(kActive.size());
  }
  names[0] = std::string(kActive);
  int n = 0;
  for (std::size_t k = 1; k < sheets.size(); ++k) {
    if (!names[k].empty()) continue;
    std::string name;
    do {
      name = std::string(kActive) + std::to_string(n++);
    } while (!taken.insert(UpperText(name)).second);
    names[k] = name;
  }
  return names;
}

std::vector<const ViewportGeom*> ModelViewportsOf(const Layout& layout) {
  // The pointers refer into layout.entities and hold only while that vector is not changed.
  std::vector<const ViewportGeom*> out;
  bool sheet_seen = false;
  for (const Entity& e : layout.entities) {
    const ViewportGeom* v = AsIf<ViewportGeom>(&e.geometry);
    if (v == nullptr) continue;
    // The sheet's own viewport is the one numbered 1, or without numbers the first.
    const bool sheet = v->id == 1 || (v->id == 0 && !sheet_seen);
    // With ids 0, 0, 0 the first is the sheet's and two are returned; with 2, 1, 3 those numbered
    // 2 and 3 are.
    sheet_seen = sheet_seen || sheet;
    if (!sheet) out.push_back(v);
  }
  return out;
}

}  // namespace vx::drawing

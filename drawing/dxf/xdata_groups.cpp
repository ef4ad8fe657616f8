/*
 * Translates extended data between DXF groups and the document's model. Reading is a small state
 * machine: an application name opens a new XDataGroup, later groups add items to the last one
 * opened, and a point's y and z are filled into the item its x created. Writing chooses the writer
 * call by the item's code and takes layer and application names, already encoded, from the
 * caller's functions.
 */
#include "drawing/dxf/xdata_groups.h"

#include <algorithm>

#include "core/hex_digits.h"
#include "drawing/dxf/read_context.h"

namespace vx::drawing::dxf {

namespace {

// A point's y and z follow its x at these distances of code.
constexpr int kYOffset = 10, kZOffset = 20;
constexpr int kInt16Min = -32768, kInt16Max = 32767;

}  // namespace

ExtendedData XDataOfGroups(const ReadContext& cx, std::span<const Group> groups) {
  ExtendedData out;
  int coordinate = 0;  // the coordinate of the point before that comes next: 1 y, 2 z, 0 none
  for (const Group& g : groups) {
    if (g.code == xdata::kApplication) {
      out.push_back(XDataGroup{cx.Decode(g.text), {}});
      continue;
    }
    // Items before the first application name have no group to go into and are dropped.
    if (out.empty()) continue;
    std::vector<XDataItem>& items = out.back().items;
    const int code = g.code;
    // The y and z of the point before, each once, in their order (a repeated one is left out).
    if (code >= xdata::kPoint + kYOffset && code <= xdata::kLastPoint + kZOffset) {
      // Code 1031 is a z, being at least 1030, and belongs to x code 1011; 1021 is the y of that
      // same point. Codes 1024 to 1029 also land here, match no x and are left out.
      const bool z = code >= xdata::kPoint + kZOffset;
      const int x_code = code - (z ? kZOffset : kYOffset);
      // The y must come before the z: the x sets coordinate to 1, the y to 2 and the z back to 0.
      if (!items.empty() && items.back().code == x_code && coordinate == (z ? 2 : 1)) {
        (z ? items.back().point.z : items.back().point.y) = g.real;
        coordinate = z ? 0 : 2;
      }
      continue;
    }
    // Set before the code is checked, so even a group that is skipped ends the point before it.
    coordinate = code >= xdata::kPoint && code <= xdata::kLastPoint ? 1 : 0;
    if (!IsXDataCode(code)) continue;
    XDataItem item;
    item.code = static_cast<std::int16_t>(code);
    if (code == xdata::kBinary) {
      item.text = cx.in.Binary() ? std::string(g.text) : BytesOfHex(g.text);
    } else if (code >= xdata::kPoint && code <= xdata::kLastPoint) {
      item.point.x = g.real;
    } else if (code >= xdata::kReal && code <= xdata::kLastReal) {
      item.real = g.real;
    } else if (code == xdata::kInt16) {
      // Values beyond 16 bits are held at the limits: 70000 is stored as 32767.
      item.integer = static_cast<std::int32_t>(std::clamp<std::int64_t>(g.integer, kInt16Min, kInt16Max));
    } else if (code == xdata::kInt32) {
      item.integer = static_cast<std::int32_t>(g.integer);
    } else {
      item.text = cx.Decode(g.text);
    }
    items.push_back(std::move(item));
  }
  return out;
}

void WriteXData(GroupWriter& w, const ExtendedData& data,
                const std::function<std::string(std::string_view)>& layer_name,
                const std::function<std::string(std::string_view)>& application_name) {
  for (const XDataGroup& group : data) {
    // An application without items is left out altogether, its name included.
    if (group.items.empty()) continue;
    w.Raw(xdata::kApplication, application_name(group.application));
    for (const XDataItem& i : group.items) {
      if (i.code == xdata::kBinary) {
        w.Chunk(i.code, i.text);
      } else if (i.code == xdata::kLayerName) {
        w.Raw(i.code, layer_name(i.text));
      } else if (i.code >= xdata::kPoint && i.code <= xdata::kLastPoint) {
        w.Xyz(i.code, i.point);
      } else if (i.code >= xdata::kReal && i.code <= xdata::kLastReal) {
        w.Real(i.code, i.real);
      } else if (i.code == xdata::kInt16 || i.code == xdata::kInt32) {
        w.Int(i.code, i.integer);
      } else if (IsXDataCode(i.code)) {
        // Takes the remaining known codes, which are held as text; items with unknown codes are
        // not written.
        w.Text(i.code, i.text);
      }
    }
  }
}

}  // namespace vx::drawing::dxf

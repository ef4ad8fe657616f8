/*
 * Finds, replaces and builds extended data, a plain list of groups searched front to back, where
 * the first name that matches without case wins.
 */
#include "drawing/model/extended_data.h"

#include <algorithm>

#include "core/text_case.h"

namespace vx::drawing {

bool IsXDataCode(int code) {
  // The range 1000 to 1005 spans the application name, so it is taken out: 1004 passes, 1001 and
  // 1014 do not.
  return (code >= xdata::kText && code <= xdata::kHandle && code != xdata::kApplication) ||
         (code >= xdata::kPoint && code <= xdata::kLastPoint) || (code >= xdata::kReal && code <= xdata::kLastReal) ||
         code == xdata::kInt16 || code == xdata::kInt32;
}

// The result points into `data`; adding or erasing a group can leave it dangling.
const XDataGroup* FindXData(const ExtendedData& data, std::string_view application) {
  for (const XDataGroup& g : data)
    if (EqualsNoCase(g.application, application)) return &g;
  return nullptr;
}

void SetXData(ExtendedData& data, std::string_view application, std::vector<XDataItem> items) {
  auto found = std::find_if(data.begin(), data.end(),
                            [&](const XDataGroup& g) { return EqualsNoCase(g.application, application); });
  if (items.empty()) {
    if (found != data.end()) data.erase(found);
    return;
  }
  // A new group takes the caller's spelling of the name; a found one keeps its own.
  if (found == data.end()) found = data.insert(data.end(), XDataGroup{std::string(application), {}});
  found->items = std::move(items);
}

// The code stays at its default, kText.
XDataItem XText(std::string text) {
  XDataItem i;
  i.text = std::move(text);
  return i;
}

XDataItem XReal(double value, std::int16_t code) {
  XDataItem i;
  i.code = code;
  i.real = value;
  return i;
}

XDataItem XInt16(std::int16_t value) {
  XDataItem i;
  i.code = xdata::kInt16;
  i.integer = value;
  return i;
}

XDataItem XInt32(std::int32_t value) {
  XDataItem i;
  i.code = xdata::kInt32;
  i.integer = value;
  return i;
}

// The code is stored unchecked; callers keep it within 1010 to 1013.
XDataItem XPoint(const Point& p, std::int16_t code) {
  XDataItem i;
  i.code = code;
  i.point = p;
  return i;
}

}  // namespace vx::drawing

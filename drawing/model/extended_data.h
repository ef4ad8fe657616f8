#pragma once
// Extended data: what applications attach to entities and table records, by the name of the
// application, as the DXF groups 1000 to 1071 that DWG and DXF both carry. Kept as plain items
// so that a drawing read from one format or version is written to any other with the same data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// The group codes of extended data items (1001, the application name, starts each group of
// items and is no item).
namespace xdata {
inline constexpr std::int16_t kText = 1000;        // text
inline constexpr std::int16_t kApplication = 1001;
inline constexpr std::int16_t kControl = 1002;     // "{" or "}"
inline constexpr std::int16_t kLayerName = 1003;   // a layer, by name
inline constexpr std::int16_t kBinary = 1004;      // bytes (at most 255 in DWG, 127 a DXF group)
inline constexpr std::int16_t kHandle = 1005;      // a handle of the file, hexadecimal
inline constexpr std::int16_t kPoint = 1010;       // 1010 to 1013: point, position, displacement, direction
inline constexpr std::int16_t kLastPoint = 1013;
inline constexpr std::int16_t kReal = 1040;        // 1040 to 1042: real, distance, scale factor
inline constexpr std::int16_t kLastReal = 1042;
inline constexpr std::int16_t kInt16 = 1070;
inline constexpr std::int16_t kInt32 = 1071;
inline constexpr std::size_t kMaxBinary = 255;
}  // namespace xdata

// One item: its code says which member holds the value.
struct XDataItem {
  std::int16_t code = xdata::kText;
  std::string text;       // 1000, 1002, 1003 (layer name), 1004 (the bytes), 1005 (hex handle)
  Point point;            // 1010 to 1013
  double real = 0;        // 1040 to 1042
  std::int32_t integer = 0;  // 1070 (-32768 to 32767), 1071

  bool operator==(const XDataItem&) const = default;
};

// True for the codes an item may have.
bool IsXDataCode(int code);

// The items of one application.
struct XDataGroup {
  std::string application;
  std::vector<XDataItem> items;

  bool operator==(const XDataGroup&) const = default;
};

using ExtendedData = std::vector<XDataGroup>;

// The items of an application (without case), or null.
const XDataGroup* FindXData(const ExtendedData& data, std::string_view application);
// Replaces the items of an application (adds its group when it had none); no items removes it.
void SetXData(ExtendedData& data, std::string_view application, std::vector<XDataItem> items);

// Items made simply, for hosts and tests.
XDataItem XText(std::string text);
XDataItem XReal(double value, std::int16_t code = xdata::kReal);
XDataItem XInt16(std::int16_t value);
XDataItem XInt32(std::int32_t value);
XDataItem XPoint(const Point& p, std::int16_t code = xdata::kPoint);

}  // namespace vx::drawing

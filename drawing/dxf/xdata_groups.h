#pragma once
// Extended data as DXF groups, both ways: after a record's own groups, each application's
// items follow its name (1001): texts (1000), braces (1002), layer names (1003), bytes (1004,
// hexadecimal in ASCII files), handles (1005), points (1010 to 1013 with their y and z 10 and
// 20 codes on), reals (1040 to 1042) and integers (1070, 1071).
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "drawing/dxf/group_reader.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/model/extended_data.h"

namespace vx::drawing::dxf {

class ReadContext;

// The extended data of a record's groups from its first 1001 on (ReadRecord's `xdata`).
ExtendedData XDataOfGroups(const ReadContext& cx, std::span<const Group> groups);

// The groups of the extended data; `layer_name` and `application_name` give the names the
// file writes (encoded) for a layer and an application of the document.
void WriteXData(GroupWriter& w, const ExtendedData& data,
                const std::function<std::string(std::string_view)>& layer_name,
                const std::function<std::string(std::string_view)>& application_name);

}  // namespace vx::drawing::dxf

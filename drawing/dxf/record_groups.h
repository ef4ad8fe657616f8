#pragma once
// Dictionaries and XRECORDs as DXF groups, both ways. An XRECORD's values follow its
// subclass marker and cloning flag (100 AcDbXrecord, 280), each as its group code holds it:
// texts, reals, points (x at the code, y and z 10 and 20 codes on), integers, handles and
// references (hexadecimal), bytes (310, hexadecimal in ASCII files). A record names its
// extension dictionary in a 360 group between (102, {ACAD_XDICTIONARY) and (102, }).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "drawing/dxf/group_reader.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/model/drawing_objects.h"

namespace vx::drawing::dxf {

class ReadContext;

// The handle of a group's hexadecimal text; 0 for none or one that is no handle.
std::uint64_t HandleOfGroup(const Group& g);

// The extension dictionary a record's groups name; 0 for none.
std::uint64_t XDictionaryOfGroups(std::span<const Group> groups);

// The values of an XRECORD's groups after its cloning flag. Groups of codes that hold no
// value are left out.
std::vector<RecordValue> RecordValuesOfGroups(const ReadContext& cx, std::span<const Group> groups);

// The groups of the values; `written` gives the handle a reference (330 to 369) is written
// with.
void WriteRecordValues(GroupWriter& w, const std::vector<RecordValue>& values,
                       const std::function<std::uint64_t(std::uint64_t)>& written);

// (102, {ACAD_XDICTIONARY), (360, dictionary), (102, }); nothing for no dictionary.
void WriteXDictionary(GroupWriter& w, std::uint64_t dictionary);

}  // namespace vx::drawing::dxf

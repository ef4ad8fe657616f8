#pragma once
// The values of an XRECORD as its data bytes hold them, into the document's values and back.
// Each value is its group code (RS) and then, by what the code holds (RecordValueTypeOf): a
// text (R13 to R2004: RS length, RC code page, bytes of the code page; from R2007: RS length,
// UTF-16 units), bytes (RC length, bytes), a point (3 RD), a real (RD), an 8-bit value (RC),
// a short (RS), a long (RL), a 64-bit value or a handle (8 bytes, least significant first).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_pages.h"
#include "drawing/dwg/objects/eed_records.h"
#include "drawing/dwg/objects/xrecord.h"
#include "drawing/model/drawing_objects.h"

namespace vx::drawing::dwg {

// The values of the data of a file of version `v` whose texts are in `page` (before R2007).
// Raises DwgFormatError for data that do not fit or a code that holds no value.
std::vector<RecordValue> ValuesOfXRecord(std::string_view data, Version v, const CodePage& page);

// The data for the values in a file of version `v`, and the references the handle stream
// repeats; `written` gives the handle a reference value is written with. Texts are cut to
// 65,535 bytes (units from R2007), bytes to 255; values whose code holds none are left out.
std::string XRecordOfValues(const std::vector<RecordValue>& values, Version v, const EedTextForm& form,
                            const std::function<Handle(Handle)>& written, std::vector<XRecordRef>& refs);

// The kind of reference of a group code 330 to 369: soft pointer, hard pointer, soft owner,
// hard owner, ten codes each.
RefCode RefCodeOfGroup(int code);

}  // namespace vx::drawing::dwg

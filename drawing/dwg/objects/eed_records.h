#pragma once
// The extended data of a DWG object (blocks of an application handle and raw bytes, as the
// object's prefix reads them) into the document's items, and back. Each item is a byte code
// (the DXF group code less 1000) and its value: a text (R13 to R2004: RC length, RS code
// page, bytes of the code page; from R2007: RS length, UTF-16 units), a brace (RC 0 "{", 1
// "}"), a layer (its handle) or an entity handle (8 bytes each, the most significant first),
// bytes (RC length, bytes), a point (3 RD), a real (RD), a short (RS) or a long (RL).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_pages.h"
#include "drawing/dwg/objects/byte_fields.h"
#include "drawing/dwg/objects/common.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/model/extended_data.h"

namespace vx::drawing::dwg {

// The longest text of an item in R13 to R2004 files (its length is one byte).
inline constexpr std::size_t kMaxEedTextBytes = 255;

// A text of `n` UTF-16 units (R2007+) at the cursor, as UTF-8 (a trailing NUL left out).
std::string TextOfUnits(ByteCursor& c, std::size_t n, Version v, const CodePage& page);

// The items of one block of a file of version `v` and code page `page` (the texts of R13 to
// R2004 are taken from it; the code page each names is the file's); `layer_name` names a layer
// handle (empty for one the file lacks). Raises DwgFormatError for data that do not fit the
// block.
std::vector<XDataItem> ItemsOfEed(std::string_view data, Version v, const CodePage& page,
                                  const std::function<std::string(Handle)>& layer_name);

// How a written file keeps the texts of extended data: its text form, and before R2007 the
// DWG number of its code page, which each text names.
struct EedTextForm {
  FileTextForm text;
  std::uint16_t code_page_number = 0;
};

// The bytes of a block for the items of a file of version `v`; `layer_handle` gives the
// handle of a layer name. Texts of R13 to R2004 files are cut to kMaxEedTextBytes, bytes to
// xdata::kMaxBinary. Raises CadError when the block would be longer than its BS size can say.
std::string EedOfItems(const std::vector<XDataItem>& items, Version v, const EedTextForm& form,
                       const std::function<Handle(std::string_view)>& layer_handle);

}  // namespace vx::drawing::dwg

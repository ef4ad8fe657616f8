#pragma once
// The extended data of an object of a file into the document's form: each block's application
// named through the file's APPID records, its items decoded (a layer named by its handle).
#include <string>
#include <unordered_map>
#include <vector>

#include "core/code_pages.h"
#include "drawing/dwg/objects/common.h"
#include "drawing/model/document.h"

namespace vx::drawing::dwg::reading {

struct XDataNames {
  const std::unordered_map<std::uint64_t, std::string>& applications;  // APPID handle -> name
  const std::unordered_map<std::uint64_t, LayerId>& layers;            // layer handle -> document layer
};

// The extended data of the blocks. A block of an application the file does not register, or
// whose items do not fit it, is left out with a note in `notes` (which keeps a few hundred).
ExtendedData XDataOf(const std::vector<EedBlock>& eed, Version v, const CodePage& page, const XDataNames& names,
                     const Document& doc, std::vector<std::string>& notes, std::uint64_t handle);

}  // namespace vx::drawing::dwg::reading

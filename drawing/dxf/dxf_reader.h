#pragma once
// Reading an ASCII or binary DXF file (R12 to R2018) into a document.
#include <string>
#include <string_view>

#include "drawing/model/document.h"
#include "drawing/model/file_result.h"

namespace vx::drawing::dxf {

// Whether the bytes begin like a DXF file: an ASCII group "0" followed by "SECTION" (any
// blanks and line ends), or the binary DXF sentinel.
bool LooksLikeDxf(std::string_view bytes);

// What the HEADER section says of the file itself ($ACADVER, $DWGCODEPAGE as written).
struct HeaderFacts {
  std::string version;    // "AC1015"; empty when the file does not say
  std::string code_page;  // "ANSI_1252"; empty when the file does not say
};

// Reads the whole file into `doc` (which should be empty: a fresh document). On failure the
// message names the file, the line (ASCII) or byte offset (binary) and what was wrong; `doc`
// may then hold a part of the file and is to be thrown away. `facts`, when given, receives
// what the header said (also when a later part of the file fails).
FileResult ReadDxf(Document& doc, std::string_view bytes, const std::string& file_name,
                   HeaderFacts* facts = nullptr);

}  // namespace vx::drawing::dxf

#pragma once
// Writing a document as a DXF file of R12 to R2018, ASCII or binary: header, classes, tables,
// blocks, entities and objects, with handles and owners that CAD programs accept (an R12
// file has none of the classes, objects, handles and owners, and the entity forms of R12).
#include <string>
#include <vector>

#include "drawing/dxf/dxf_version.h"
#include "drawing/model/document.h"

namespace vx::drawing::dxf {

// The whole file (texts in code page ANSI_1252 before R2007, UTF-8 from then on; ASCII files
// with CR LF line ends). Raises CadError when the document cannot be written (a value that is
// not finite, a broken pool reference). `warnings`, when given, receives what the version
// could not show (an R12 file's hatches), one text each.
std::string WriteDxf(const Document& doc, const DxfOptions& options = {}, std::vector<std::string>* warnings = nullptr);

}  // namespace vx::drawing::dxf

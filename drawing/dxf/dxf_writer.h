#pragma once
// Writing a document as an ASCII DXF R2000 (AC1015) file: header, classes, tables, blocks,
// entities and objects, with handles and owners that CAD programs accept.
#include <string>

#include "drawing/model/document.h"

namespace vx::drawing::dxf {

// The whole file as text (code page ANSI_1252, CR LF line ends). Raises CadError when the
// document cannot be written (a value that is not finite, a broken pool reference).
std::string WriteDxf(const Document& doc);

}  // namespace vx::drawing::dxf

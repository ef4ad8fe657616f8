#pragma once
// Writing a document as a DWG R2000 (AC1015) file: file header with its section locators,
// header variables, classes, the objects (tables, dictionaries, layouts, block records and
// the entities), the object map and the second header.
#include <string>

#include "drawing/model/document.h"

namespace vx::drawing::dwg {

// The whole file as bytes. Raises CadError when the document cannot be written (a value that
// is not finite, a broken pool reference, more objects than the format can address).
std::string WriteDwg(const Document& doc);

}  // namespace vx::drawing::dwg

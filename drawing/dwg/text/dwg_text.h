#pragma once
// Texts of DWG R13 to R2004 files are in the drawing's code page; the document holds UTF-8.
// Files of these versions are nearly always written in Windows-1252 (code page 30), which is
// what we convert from. \U+XXXX escapes become the characters they stand for.
#include <string>
#include <string_view>

#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

std::string TextFromFile(std::string_view bytes);

// From R2007 texts are Unicode (the reader gives them as UTF-8); only their \U+XXXX escapes
// are decoded.
std::string TextFromUnicodeFile(std::string_view utf8);

// The text of a file of version `v` as the document keeps it.
std::string TextFromFile(std::string_view raw, Version v);

}  // namespace vx::drawing::dwg

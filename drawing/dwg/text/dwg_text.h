#pragma once
// Texts of DWG files as the document keeps them (UTF-8). Up to R2004 texts are bytes of the
// drawing's code page (the file header names it), with \U+XXXX and \M+nXXXX escapes for
// characters outside it; from R2007 they are Unicode (the reader gives them as UTF-8) and
// only their \U+XXXX escapes are decoded.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/code_pages.h"
#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

// The code page of a file header's code page number; 1252 for one we have no table of.
const CodePage& CodePageOfFile(std::uint16_t dwg_number);

// The text of a file of version `v` whose code page is `page`.
std::string TextFromFile(std::string_view raw, Version v, const CodePage& page);

}  // namespace vx::drawing::dwg

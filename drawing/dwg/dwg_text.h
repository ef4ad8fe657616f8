#pragma once
// Texts of DWG R13 to R2000 files are in the drawing's code page; the document holds UTF-8.
// Files of these versions are nearly always written in Windows-1252 (code page 30), which is
// what we convert from; bytes that are already valid UTF-8 sequences are kept as they are.
#include <string>
#include <string_view>

namespace vx::drawing::dwg {

std::string TextFromFile(std::string_view bytes);

}  // namespace vx::drawing::dwg

#pragma once
// Texts of DXF files. The document holds UTF-8; an R2000 file is written in the Windows code
// page 1252 (header $DWGCODEPAGE ANSI_1252): characters outside it become \U+XXXX escapes
// (UTF-16 code units, so a character beyond the basic plane takes two), control characters
// become a caret and a letter (^J for a line feed) and a caret itself becomes "^ ", so that
// no text can end its line early. Reading undoes all three, from code page 1252 or, for
// files of R2007 and later, from UTF-8.
#include <string>
#include <string_view>

namespace vx::drawing::dxf {

enum class TextEncoding { kCp1252, kUtf8 };

// UTF-8 (bytes that are not valid UTF-8 are taken as code page 1252 characters) to the
// bytes of a DXF value in code page 1252.
std::string EncodeText(std::string_view utf8);

// The bytes of a DXF value to UTF-8.
std::string DecodeText(std::string_view raw, TextEncoding encoding);

// Whether a value needs DecodeText at all (plain ASCII without caret or backslash does not).
bool NeedsDecoding(std::string_view raw);

}  // namespace vx::drawing::dxf

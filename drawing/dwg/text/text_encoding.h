#pragma once
// Texts of R2000 files are bytes of the drawing's code page (ANSI 1252 in our files). The
// document holds UTF-8; characters outside the code page are written as the \U+XXXX escape
// that CAD programs read back as that character.
#include <string>
#include <string_view>

namespace vx::drawing::dwg {

std::string ToAnsi1252(std::string_view utf8);

// A symbol table name CAD programs accept: no < > / \ " : ; ? * | , = ` and no control
// characters (each becomes '_'), no leading or trailing blanks, at most 255 bytes, not empty.
std::string SanitizedTableName(std::string_view name);

}  // namespace vx::drawing::dwg

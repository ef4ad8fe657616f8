#pragma once
// Texts of the DWG files we write. The document holds UTF-8. Files before R2007 hold bytes of
// the drawing's code page (1252 when it has none we write), with the \U+XXXX escape for a
// character outside it, which CAD programs read back as that character; from R2007 texts are
// UTF-16 (the writer's TV of split_writer.h turns the UTF-8 into it).
#include <string>
#include <string_view>

#include "core/code_pages.h"
#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

struct FileTextForm {
  const CodePage* code_page = nullptr;  // nullptr: Unicode (R2007 and later)

  // The file's form of a UTF-8 text.
  std::string Of(std::string_view utf8) const;
};

// The form of the texts of a file of version `v` written from a drawing of code page
// `drawing_code_page` (a Windows number, 0: none).
FileTextForm TextFormOf(Version v, int drawing_code_page);

// The code page a file is written in (its number goes in the file header of every version):
// the drawing's, or 1252 when we have no table of it.
const CodePage& WrittenCodePage(int drawing_code_page);

// A symbol table name (UTF-8) as CAD programs accept it: each of < > / \ " : ; ? * | , = `
// and each control character becomes '_', leading and trailing blanks go, at most 255
// characters, never empty. Every other character stays.
std::string CleanTableName(std::string_view utf8);

}  // namespace vx::drawing::dwg

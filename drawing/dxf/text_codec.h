#pragma once
// Texts of DXF files. The document holds UTF-8; a file before R2007 is in the drawing's code
// page (header $DWGCODEPAGE): characters outside it become \U+XXXX escapes (UTF-16 code units,
// so a character beyond the basic plane takes two), control characters become a caret and a
// letter (^J for a line feed) and a caret itself becomes "^ ", so that no text can end its line
// early. Reading undoes all three (and the \M+nXXXX escapes of double-byte characters), from
// the file's code page or, for files of R2007 and later, from UTF-8.
#include <string>
#include <string_view>

#include "core/code_pages.h"

namespace vx::drawing::dxf {

// How the bytes of a file's texts are to be read or written.
struct TextEncoding {
  const CodePage* code_page = nullptr;  // nullptr for UTF-8
};

inline TextEncoding Utf8Text() { return TextEncoding{nullptr}; }
// A code page by its Windows number; a number we have no table of reads as 1252.
TextEncoding CodePageText(int code_page);

// UTF-8 (bytes that are not valid UTF-8 are taken as code page 1252 characters) to the
// bytes of a DXF value in the encoding (code page 1252 unless told).
std::string EncodeText(std::string_view utf8, TextEncoding encoding = CodePageText(1252));

// The same for a file of R2007 or later, whose texts are UTF-8: no escapes but the caret
// codes (bytes that are not valid UTF-8 are taken as code page 1252 characters).
std::string EncodeUtf8Text(std::string_view utf8);

// The bytes of a DXF value to UTF-8.
std::string DecodeText(std::string_view raw, TextEncoding encoding);

// Whether a value needs DecodeText at all (plain ASCII without caret or backslash does not).
bool NeedsDecoding(std::string_view raw);

}  // namespace vx::drawing::dxf

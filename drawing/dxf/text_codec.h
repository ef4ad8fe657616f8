#pragma once
// Texts of DXF files. The document holds UTF-8; an R2000 file is written in the Windows code
// page 1252 (header $DWGCODEPAGE ANSI_1252): characters outside it become \U+XXXX escapes
// (UTF-16 code units, so a character beyond the basic plane takes two), control characters
// become a caret and a letter (^J for a line feed) and a caret itself becomes "^ ", so that
// no text can end its line early. Reading undoes all three, from the file's code page or, for
// files of R2007 and later, from UTF-8.
#include <string>
#include <string_view>

#include "drawing/dxf/code_pages.h"

namespace vx::drawing::dxf {

// How the bytes of a file's texts are to be read.
struct TextEncoding {
  const HighHalf* code_page = nullptr;  // the code page's upper half; nullptr for UTF-8
};

inline TextEncoding Utf8Text() { return TextEncoding{nullptr}; }
// A Windows code page from 1250 to 1258; any other number reads as 1252.
inline TextEncoding CodePageText(int code_page) {
  const HighHalf* high = CodePageHighHalf(code_page);
  return TextEncoding{high ? high : CodePageHighHalf(1252)};
}

// UTF-8 (bytes that are not valid UTF-8 are taken as code page 1252 characters) to the
// bytes of a DXF value in code page 1252.
std::string EncodeText(std::string_view utf8);

// The same for a file of R2007 or later, whose texts are UTF-8: no escapes but the caret
// codes (bytes that are not valid UTF-8 are taken as code page 1252 characters).
std::string EncodeUtf8Text(std::string_view utf8);

// The bytes of a DXF value to UTF-8.
std::string DecodeText(std::string_view raw, TextEncoding encoding);

// Whether a value needs DecodeText at all (plain ASCII without caret or backslash does not).
bool NeedsDecoding(std::string_view raw);

}  // namespace vx::drawing::dxf

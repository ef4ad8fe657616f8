#pragma once
// Texts of drawing files kept in a code page (DWG before 2007, DXF before R2007) to and from
// the UTF-8 of the document. Such texts write a character their page lacks as the escape
// \U+XXXX (core/unicode_escape.h); CAD programs also write a double-byte character as
// \M+nXXXX, n naming the page (1: 932, 2: 950, 3: 949, 4: 1361, 5: 936) and XXXX its pair.
#include <string>
#include <string_view>

#include "core/code_pages.h"

namespace vx {

// The character of a \U+XXXX (or surrogate pair of them) or \M+nXXXX escape at text[i], with
// i moved past it; false, with i unchanged, when no escape starts there.
bool ReadTextEscape(std::string_view text, std::size_t& i, char32_t& c);

// Whether bytes need TextOfCodePage at all (plain ASCII without a backslash does not).
bool NeedsCodePageDecoding(std::string_view bytes);

// The UTF-8 of a file's text in `page`, with its escapes decoded. A null page reads the bytes
// as UTF-8, a byte that begins no valid sequence as a code page 1252 character.
std::string TextOfCodePage(std::string_view bytes, const CodePage* page);

// The bytes of a UTF-8 text in `page`, with \U+XXXX for each character the page lacks. A
// byte that begins no valid UTF-8 is taken as a code page 1252 character.
std::string CodePageTextOf(std::string_view utf8, const CodePage& page);

// The code page 1252, which texts of unknown code page are read in.
const CodePage& WesternCodePage();

// The next character of a UTF-8 text whose invalid bytes stand for code page 1252 characters.
char32_t NextLenientUtf8(std::string_view utf8, std::size_t& i);

}  // namespace vx

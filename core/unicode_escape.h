#pragma once
// "\U+XXXX": how DWG files before 2007 and DXF files in a code page write a character their
// code page lacks — four hex digits of a UTF-16 unit, so that a character beyond the basic
// plane takes two escapes (its surrogate pair).
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The character of the escape at text[i] (a pair of escapes for a surrogate pair), with i moved
// past it; false, with i unchanged, when no escape starts there. A surrogate half without its
// partner stands for U+FFFD.
bool ReadUnicodeEscape(std::string_view text, std::size_t& i, char32_t& c);

// Appends the escape of a character (two for one beyond the basic plane).
void AppendUnicodeEscape(std::string& out, char32_t c);

}  // namespace vx

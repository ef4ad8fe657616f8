#pragma once
// Upper-casing texts and comparing them without case, the same on every machine whatever its
// locale: texts are UTF-8, and every character is upper-cased by Unicode's simple upper-case
// mapping, one character to one ('é' becomes 'É', 'ω' 'Ω', 'я' 'Я', 'ı' 'I'; 'ß' stays 'ß',
// having no upper-case letter of its own). Bytes that are not part of valid UTF-8 are left as
// they are. Job texts, template names, the header text and the names of layers, blocks and
// linetypes are upper-cased and compared through here.
#include <string>
#include <string_view>

namespace vx {

// The upper-case letter of a code point, or the code point itself.
char32_t UpperCodePoint(char32_t c);

// The text with every character upper-cased.
std::string UpperText(std::string_view text);

// Whether two texts are equal once upper-cased.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace vx

#pragma once
// Upper-casing of ASCII letters, whatever the locale: for the words of file formats and
// protocols (code page names, record kinds, number letters). Names and texts that users write
// are upper-cased and compared by core/text_case.h, beyond ASCII.
#include <string>
#include <string_view>

// EqualsNoCase, which files took from here before it compared beyond ASCII, is in text_case.h.
#include "core/text_case.h"

namespace vx {

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

}  // namespace vx

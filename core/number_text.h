#pragma once
// The number reading rule and the number writing rule of job texts.
//
// Reading takes the longest leading number of a text: blanks, tabs and line feeds are
// skipped before and inside it ("1 2" is 12), an optional sign, digits with at most one "."
// (whatever the locale), an optional exponent (E or D, either case, with sign and digits),
// or a hexadecimal (&H) or octal (&O) number. A text with no leading number reads as 0.
//
// Writing gives up to 7 significant digits for a 32-bit float and 15 for a 64-bit float,
// drops trailing zeros and a bare point, writes no zero before the point (" .5"), starts
// a value that is not negative with one blank (" 600", " 0") and a negative one with "-";
// large and small magnitudes use an exponent (" 1E+16", " 1E-05").
#include <string>
#include <string_view>

namespace vx {

double ReadNumber(std::string_view text);

std::string WriteNumber(float value);
std::string WriteNumber(double value);

// Leading and trailing blanks removed, as a number text used as a label.
std::string Trimmed(std::string_view text);

}  // namespace vx

#pragma once
// Decimal numbers as files and scripts write them: "." as the point whatever the locale, an
// optional exponent, "inf" and "nan" (std::from_chars' general form). A value beyond the
// double range stands for the infinity of its sign (1e999, as CAD programs and VB read it) or
// for a zero (1e-999), never for a failure.
#include <string_view>

namespace vx {

// The whole text as a decimal number; false when the text is not one (a leading "+" is the
// caller's to take off, as each format decides).
bool ReadDecimal(std::string_view text, double& value);

// The value of a text known to have the decimal form (an optional "-", digits with at most
// one point, an optional exponent): the nearest double, an infinity beyond the range, a zero
// or a subnormal below it, as strtod gives, in any locale. A text of another form gives 0.
double DecimalValue(std::string_view text);

}  // namespace vx

#include "core/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vx {

namespace {

// The value of a decimal text that lies beyond the double range: an infinity when it is too
// large, a zero when it is too small (the decimal exponent of its first significant digit
// tells which), with its sign. The text has the form from_chars accepted.
double OutOfRange(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::int64_t integer_digits = 0;  // significant digits before the point
  std::int64_t leading_zeros = 0;   // zeros after the point before the first significant digit
  bool significant = false, after_point = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      after_point = true;
    } else if (!after_point) {
      if (significant || c != '0') {
        significant = true;
        ++integer_digits;
      }
    } else if (!significant) {
      if (c == '0') ++leading_zeros;
      else significant = true;
    }
  }
  std::int64_t exponent = integer_digits > 0 ? integer_digits - 1 : -(leading_zeros + 1);
  if (i < text.size()) {
    std::string_view e = text.substr(i + 1);
    const bool down = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;  // far beyond any double exponent
    std::int64_t value = 0;
    for (char c : e) value = std::min(kSaturated, value * 10 + (c - '0'));
    exponent += down ? -value : value;
  }
  const double magnitude = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

bool ReadDecimal(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  double read = 0;
  auto [ptr, ec] = std::from_chars(first, last, read);
  if (ptr != last) return false;
  if (ec == std::errc::result_out_of_range) {
    value = OutOfRange(text);
    return true;
  }
  if (ec != std::errc()) return false;
  value = read;
  return true;
}

double DecimalValue(std::string_view text) {
  double value = 0;
  return ReadDecimal(text, value) ? value : 0.0;
}

}  // namespace vx

#include "core/ascii.h"
#include "core/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"

namespace vx {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }


// Reads &H / &O digits. Up to four hex digits (six octal) give a 16-bit signed value, longer
// ones a 32-bit signed value, as the reading rule of the hosts' language does.
double ReadRadix(std::string_view text, std::size_t pos, int radix) {
  std::uint64_t value = 0;
  int digits = 0;
  for (; pos < text.size(); ++pos) {
    char c = UpperAscii(text[pos]);
    if (IsSkipped(c)) continue;
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= radix) break;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    ++digits;
    if (value > 0xFFFFFFFFull) Fail(kOverflow);
  }
  if (value <= 0xFFFF && ((radix == 16 && digits <= 4) || (radix == 8 && digits <= 6))) {
    return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
  }
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsSkipped(text[pos])) ++pos;
  if (pos + 1 < text.size() && text[pos] == '&') {
    char kind = UpperAscii(text[pos + 1]);
    if (kind == 'H') return ReadRadix(text, pos + 2, 16);
    if (kind == 'O') return ReadRadix(text, pos + 2, 8);
  }
  // Collect the characters of the number without the skipped ones, then convert.
  std::string number;
  bool seen_digit = false, seen_point = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    number.push_back(text[pos]);
    ++pos;
  }
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (IsSkipped(c)) continue;
    if (c >= '0' && c <= '9') {
      number.push_back(c);
      seen_digit = true;
    } else if (c == '.' && !seen_point) {
      number.push_back(c);
      seen_point = true;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0.0;
  // Optional exponent: E or D, optional sign, digits. Only taken when digits follow.
  if (pos < text.size() && (UpperAscii(text[pos]) == 'E' || UpperAscii(text[pos]) == 'D')) {
    std::size_t p = pos + 1;
    std::string exponent = "e";
    while (p < text.size() && IsSkipped(text[p])) ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent.push_back(text[p++]);
    bool exponent_digit = false;
    for (; p < text.size(); ++p) {
      char c = text[p];
      if (IsSkipped(c)) continue;
      if (c < '0' || c > '9') break;
      exponent.push_back(c);
      exponent_digit = true;
    }
    if (exponent_digit) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) Fail(kOverflow);
  return value;
}

namespace {

std::string Write(double value, int digits) {
  if (value == 0.0 || std::isnan(value)) return " 0";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : " 1.#INF";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string text = buffer;
  // %G already drops trailing zeros and a bare point; make the exponent at least two
  // digits with an upper-case E (printf gives that), and drop the zero before the point.
  std::string out;
  std::size_t start = 0;
  if (text[0] == '-') {
    out = "-";
    start = 1;
  } else {
    out = " ";
  }
  if (text.compare(start, 2, "0.") == 0) start += 1;
  out.append(text, start, std::string::npos);
  return out;
}

}  // namespace

std::string WriteNumber(float value) { return Write(static_cast<double>(value), 7); }
std::string WriteNumber(double value) { return Write(value, 15); }

std::string Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace vx

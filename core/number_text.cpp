#include "core/ascii.h"
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "core/decimal_text.h"
#include "core/error.h"

namespace vx {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The characters of a number as they are collected: in place for any usual length, on the
// heap for a longer one (a number text has no length limit).
class NumberChars {
 public:
  void Push(char c) {
    if (size_ < sizeof local_) local_[size_] = c;
    else if (size_ == sizeof local_) long_.assign(local_, size_).push_back(c);
    else long_.push_back(c);
    ++size_;
  }
  std::size_t Size() const { return size_; }
  void Resize(std::size_t size) {
    size_ = size;
    if (size_ > sizeof local_) long_.resize(size_);
  }
  std::string_view View() const {
    return size_ <= sizeof local_ ? std::string_view(local_, size_) : std::string_view(long_);
  }

 private:
  char local_[64];
  std::size_t size_ = 0;
  std::string long_;
};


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
  // Collect the characters of the number without the skipped ones (a "+" sign is dropped, as
  // it changes nothing), then convert.
  NumberChars number;
  bool seen_digit = false, seen_point = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number.Push('-');
    ++pos;
  }
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (IsSkipped(c)) continue;
    if (c >= '0' && c <= '9') {
      number.Push(c);
      seen_digit = true;
    } else if (c == '.' && !seen_point) {
      number.Push(c);
      seen_point = true;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0.0;
  // Optional exponent: E or D, optional sign, digits. Only taken when digits follow.
  if (pos < text.size() && (UpperAscii(text[pos]) == 'E' || UpperAscii(text[pos]) == 'D')) {
    std::size_t p = pos + 1;
    const std::size_t mantissa_size = number.Size();
    number.Push('e');
    while (p < text.size() && IsSkipped(text[p])) ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) number.Push(text[p++]);
    bool exponent_digit = false;
    for (; p < text.size(); ++p) {
      char c = text[p];
      if (IsSkipped(c)) continue;
      if (c < '0' || c > '9') break;
      number.Push(c);
      exponent_digit = true;
    }
    if (!exponent_digit) number.Resize(mantissa_size);
  }
  // Beyond the double range the value is an infinity, an overflow here.
  const double value = DecimalValue(number.View());
  if (!std::isfinite(value)) Fail(kOverflow);
  return value;
}

namespace {

// The form printf's "%.*G" gives (the shortest of fixed and exponent notation with `digits`
// significant digits, trailing zeros and a bare point dropped, an exponent of at least two
// digits), made by std::to_chars, which rounds the exact binary value the same way (halves
// of it to even), with the sign blank and without the zero before the point.
std::string Write(double value, int digits) {
  if (value == 0.0 || std::isnan(value)) return " 0";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : " 1.#INF";
  char buffer[48];
  char* out = buffer;
  *out++ = value < 0 ? '-' : ' ';
  const auto [end, error] =
      std::to_chars(out, buffer + sizeof buffer, std::fabs(value), std::chars_format::general, digits);
  if (error != std::errc()) return " 0";  // cannot happen: the buffer holds any double's form
  if (out[0] == '0' && out[1] == '.') {
    std::memmove(out, out + 1, static_cast<std::size_t>(end - out - 1));
    return std::string(buffer, end - 1);
  }
  for (char* c = out; c != end; ++c)
    if (*c == 'e') *c = 'E';
  return std::string(buffer, end);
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

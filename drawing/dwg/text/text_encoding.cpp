#include "drawing/dwg/text/text_encoding.h"

#include <array>
#include <cstdint>

#include "core/unicode_escape.h"
#include "core/utf8.h"

namespace vx::drawing::dwg {
namespace {

// Code points of the bytes 0x80 to 0x9F in code page 1252 (0 where the byte is unassigned).
constexpr std::array<std::uint16_t, 32> kHigh1252{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

constexpr std::size_t kMaxTableName = 255;
constexpr std::string_view kForbiddenInNames = "<>/\\\":;?*|,=`";

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  for (std::size_t i = 0; i < kHigh1252.size(); ++i) {
    if (kHigh1252[i] == cp) {
      out.push_back(static_cast<char>(0x80 + i));
      return;
    }
  }
  AppendUnicodeEscape(out, cp);
}

}  // namespace

std::string ToAnsi1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const char32_t cp = NextUtf8(s, i);
    if (cp == kNotUtf8 || cp < 0x80) {
      // ASCII, or a byte that does not start valid UTF-8: taken as a code page character.
      out.push_back(s[at]);
      continue;
    }
    AppendCodePoint(out, cp);
  }
  return out;
}

std::string SanitizedTableName(std::string_view name) {
  std::string out = ToAnsi1252(name);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || kForbiddenInNames.find(c) != std::string_view::npos) c = '_';
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "_";
  const auto last = out.find_last_not_of(' ');
  out = out.substr(first, last - first + 1);
  if (out.size() > kMaxTableName) out.resize(kMaxTableName);
  return out;
}

}  // namespace vx::drawing::dwg

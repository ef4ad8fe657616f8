#include "drawing/dwg/text/dwg_text.h"

#include <cstdint>
#include <string_view>

#include "core/unicode_escape.h"
#include "core/utf8.h"

namespace vx::drawing::dwg {

namespace {

// Windows-1252 characters 0x80..0x9F (0 where the code page defines none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

std::string TextFromUnicodeFile(std::string_view utf8) {
  if (utf8.find('\\') == std::string_view::npos) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t u;
    if (ReadUnicodeEscape(utf8, i, u)) AppendUtf8(out, u);
    else out.push_back(utf8[i++]);
  }
  return out;
}

std::string TextFromFile(std::string_view raw, Version v) {
  return v >= Version::R2007 ? TextFromUnicodeFile(raw) : TextFromFile(raw);
}

std::string TextFromFile(std::string_view bytes) {
  bool plain = true;
  for (char ch : bytes) plain &= static_cast<unsigned char>(ch) < 0x80 && ch != '\\';
  if (plain) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t u;
    if (ReadUnicodeEscape(bytes, i, u)) {
      AppendUtf8(out, u);
      continue;
    }
    char ch = bytes[i++];
    auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x80) out.push_back(ch);
    else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : char32_t{b});
    else AppendUtf8(out, b);
  }
  return out;
}

}  // namespace vx::drawing::dwg

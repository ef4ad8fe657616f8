#include "drawing/render/text_runs.h"

namespace vx::drawing {

namespace {
constexpr std::string_view kDegree = "\xC2\xB0";     // U+00B0
constexpr std::string_view kPlusMinus = "\xC2\xB1";  // U+00B1
constexpr std::string_view kDiameter = "\xC3\x98";   // U+00D8

bool IsLetter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }
}  // namespace

std::string PlainText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
      char code = text[i + 2];
      if (IsLetter(code, 'D')) { out += kDegree; i += 2; continue; }
      if (IsLetter(code, 'P')) { out += kPlusMinus; i += 2; continue; }
      if (IsLetter(code, 'C')) { out += kDiameter; i += 2; continue; }
      if (code == '%') { out += '%'; i += 2; continue; }
      // %%o and %%u switch over- and underlining, which the picture does not show.
      if (IsLetter(code, 'O') || IsLetter(code, 'U')) { i += 2; continue; }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> PlainLines(std::string_view mtext) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < mtext.size(); ++i) {
    char c = mtext[i];
    if (c == '{' || c == '}') continue;
    if (c == '\n') { lines.emplace_back(); continue; }
    if (c != '\\' || i + 1 >= mtext.size()) { lines.back() += c; continue; }
    char code = mtext[++i];
    switch (code) {
      case 'P': lines.emplace_back(); break;
      case '~': lines.back() += ' '; break;
      case '\\': case '{': case '}': lines.back() += code; break;
      // Switches without a value: over-, underline, strike-through.
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      // Stacked text "\Sa^b;": shown as a/b.
      case 'S': {
        std::size_t end = mtext.find(';', i + 1);
        if (end == std::string_view::npos) end = mtext.size();
        for (std::size_t j = i + 1; j < end; ++j) {
          char s = mtext[j];
          lines.back() += (s == '^' || s == '#') ? '/' : s;
        }
        i = end;
        break;
      }
      // Switches with a value up to ';': font, height, colour, width, tracking, slant ...
      case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
      case 'T': case 't': case 'W': case 'w': case 'p': {
        std::size_t end = mtext.find(';', i + 1);
        i = end == std::string_view::npos ? mtext.size() : end;
        break;
      }
      default: lines.back() += '\\'; lines.back() += code; break;
    }
  }
  return lines;
}

namespace {

// Length of the valid UTF-8 sequence at s[i] (shortest form, no surrogates, at most U+10FFFF)
// and its code point; 0 when there is none.
std::size_t Utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Noncharacters: U+FDD0 to U+FDEF and the last two code points of every plane.
bool IsNoncharacter(char32_t cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

void AppendShowable(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t n = Utf8Length(text, i, cp);
    if (n == 0) {
      out += kReplacementCharacter;
      ++i;
      continue;
    }
    if (IsNoncharacter(cp)) out += kReplacementCharacter;
    else if (cp == U'\t') out += ' ';
    else if (!IsControl(cp)) out.append(text.substr(i, n));
    i += n;
  }
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace vx::drawing

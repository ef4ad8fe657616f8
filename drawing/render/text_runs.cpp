/*
 * Turns the control codes of drawing texts into plain UTF-8 ready to draw. PlainText handles the
 * %% codes and returns one string, while PlainLines handles the backslash codes and can return
 * several lines. Both scan once from left to right and keep codes they do not know as written.
 * CharacterCount counts the characters of a line for width estimates.
 */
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
    // A code needs all three characters, so "%%" at the very end stays as text. After an unknown
    // code only the first '%' is copied, and the scan goes on at the second.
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
  // One line exists from the start, so lines.back() is always valid and empty input gives one
  // empty line.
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
        // Leaves i on the ';' for the loop to step past: "\S1^2;x" gives "1/2x".
        i = end;
        break;
      }
      // Switches with a value up to ';': font, height, colour, width, tracking, slant ...
      case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
      case 'T': case 't': case 'W': case 'w': case 'p': {
        std::size_t end = mtext.find(';', i + 1);
        // Without a ';' the switch swallows the rest of the text.
        i = end == std::string_view::npos ? mtext.size() : end;
        break;
      }
      default: lines.back() += '\\'; lines.back() += code; break;
    }
  }
  return lines;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a character, so the two bytes of a degree sign count as
    // 1.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace vx::drawing

#include "drawing/render/text_runs.h"

#include <charconv>
#include <cmath>

#include "core/utf8.h"
#include "drawing/render/text_metrics.h"

namespace vx::drawing {

namespace {

constexpr std::string_view kDegree = "\xC2\xB0";     // U+00B0
constexpr std::string_view kPlusMinus = "\xC2\xB1";  // U+00B1
constexpr std::string_view kDiameter = "\xC3\x98";   // U+00D8
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

bool IsLetter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

// The special character of %%X at text[i] (i at the first '%'); how many bytes it takes
// (0: none). Over- and underline switches (%%o, %%u) show nothing.
std::size_t SpecialCharacter(std::string_view text, std::size_t i, std::string& out) {
  if (i + 2 >= text.size() || text[i] != '%' || text[i + 1] != '%') return 0;
  const char code = text[i + 2];
  if (IsLetter(code, 'D')) return out += kDegree, 3;
  if (IsLetter(code, 'P')) return out += kPlusMinus, 3;
  if (IsLetter(code, 'C')) return out += kDiameter, 3;
  if (code == '%') return out += '%', 3;
  if (IsLetter(code, 'O') || IsLetter(code, 'U')) return 3;
  // %%nnn: the character of that code.
  if (i + 5 <= text.size() && code >= '0' && code <= '9') {
    int value = 0;
    auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + std::min(text.size(), i + 5), value);
    if (error == std::errc{} && end == text.data() + i + 5 && value >= 32 && value < 256) {
      AppendUtf8(out, static_cast<char32_t>(value));
      return 5;
    }
  }
  return 0;
}

// A \U+XXXX code at text[i] (i at the backslash): its length, 0 when there is none.
std::size_t UnicodeEscape(std::string_view text, std::size_t i, std::string& out) {
  constexpr std::size_t kLength = 7;
  if (i + kLength > text.size() || text[i + 1] != 'U' || text[i + 2] != '+') return 0;
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data() + i + 3, text.data() + i + kLength, value, 16);
  if (error != std::errc{} || end != text.data() + i + kLength) return 0;
  AppendUtf8(out, static_cast<char32_t>(value));
  return kLength;
}

// The value of a switch "\Xvalue;" as a number; `relative` when it ends in x ("\H2x;").
bool SwitchNumber(std::string_view value, double& number, bool& relative) {
  relative = !value.empty() && (value.back() == 'x' || value.back() == 'X');
  if (relative) value.remove_suffix(1);
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc{} && end == value.data() + value.size() && std::isfinite(number);
}

class MtextParser {
 public:
  MtextParser(std::string_view text, double height, double width_factor, double oblique) : text_(text) {
    style_.height = height;
    style_.width_factor = width_factor;
    style_.oblique = oblique;
    lines_.emplace_back();
  }

  std::vector<TextLine> Run() {
    for (i_ = 0; i_ < text_.size();) Step();
    return std::move(lines_);
  }

 private:
  void Step() {
    const char c = text_[i_];
    if (c == '{') {
      stack_.push_back(style_);
      ++i_;
    } else if (c == '}') {
      if (!stack_.empty()) {
        style_ = stack_.back();
        stack_.pop_back();
      }
      ++i_;
    } else if (c == '\n') {
      lines_.emplace_back();
      ++i_;
    } else if (c == '\\' && i_ + 1 < text_.size()) {
      Code();
    } else if (std::size_t n = SpecialCharacter(text_, i_, Out()); n > 0) {
      i_ += n;
    } else {
      Out() += c;
      ++i_;
    }
  }

  // The run text of the current style on the current line.
  std::string& Out() {
    TextLine& line = lines_.back();
    if (line.empty() || !(line.back().style == style_)) line.push_back(TextRun{{}, style_});
    return line.back().text;
  }

  // The value of the switch at i_ (the letter after the backslash) up to its ';'.
  std::string_view Value() {
    std::size_t start = i_ + 2;
    std::size_t end = text_.find(';', start);
    if (end == std::string_view::npos) end = text_.size();
    i_ = end + 1;
    return text_.substr(start, end - start);
  }

  void Code() {
    const char code = text_[i_ + 1];
    switch (code) {
      case 'P': case 'X': case 'N':  // paragraph, the line of a dimension's second text, column
        lines_.emplace_back();
        i_ += 2;
        return;
      case '~': Out() += kNoBreakSpace; i_ += 2; return;
      case '\\': case '{': case '}': Out() += code; i_ += 2; return;
      // Switches without a value: under-, overline and strike-through on (capital) and off.
      case 'L': case 'l': style_.underline = code == 'L'; i_ += 2; return;
      case 'O': case 'o': style_.overline = code == 'O'; i_ += 2; return;
      case 'K': case 'k': style_.strike = code == 'K'; i_ += 2; return;
      case 'p': Paragraph(Value()); return;
      case 'U':
        if (std::size_t n = UnicodeEscape(text_, i_, Out()); n > 0) {
          i_ += n;
          return;
        }
        break;
      case 'S': Stacked(); return;
      case 'H': case 'h': Scaled(Value(), style_.height); return;
      case 'W': case 'w': Scaled(Value(), style_.width_factor); return;
      case 'Q': case 'q': {
        double degrees = 0;
        bool relative = false;
        if (SwitchNumber(Value(), degrees, relative)) style_.oblique = degrees * kRadiansPerDegree;
        return;
      }
      case 'C': case 'c': {
        double value = 0;
        bool relative = false;
        if (!SwitchNumber(Value(), value, relative) || value < 0) return;
        if (code == 'C') {
          style_.color = static_cast<std::int32_t>(value);
          style_.true_color = -1;
        } else {
          style_.true_color = static_cast<std::int32_t>(static_cast<std::int64_t>(value) & 0xFFFFFF);
        }
        return;
      }
      // Switches with a value up to ';' that change nothing the picture shows: font,
      // alignment within the line, tracking.
      case 'A': case 'a': case 'F': case 'f': case 'T': case 't':
        Value();
        return;
      default:
        break;
    }
    // Not a code: the backslash stands for itself.
    Out() += '\\';
    ++i_;
  }

  // Paragraph properties ("\pxqc;", "\pi-1,l2,qr;"): the alignment of the paragraph's lines,
  // from the one the code is in on. Justified and distributed lines (qj, qd) stand left, as
  // their last line does; indents and tabs change nothing shown.
  void Paragraph(std::string_view value) {
    for (std::size_t at = value.find('q'); at != std::string_view::npos && at + 1 < value.size();
         at = value.find('q', at + 1)) {
      switch (value[at + 1]) {
        case 'l': case 'j': case 'd': style_.align = ParagraphAlign::kLeft; break;
        case 'c': style_.align = ParagraphAlign::kCenter; break;
        case 'r': style_.align = ParagraphAlign::kRight; break;
        case '*': style_.align = ParagraphAlign::kAttached; break;
        default: continue;
      }
      // The line the code stands in takes it too.
      for (TextRun& run : lines_.back()) run.style.align = style_.align;
      return;
    }
  }

  // "\H2.5;" sets a value, "\H2x;" scales it.
  static void Scaled(std::string_view value, double& target) {
    double number = 0;
    bool relative = false;
    if (!SwitchNumber(value, number, relative) || !(number > 0)) return;
    target = relative ? target * number : number;
  }

  // Stacked text "\Sa^b;" (or a/b, a#b): shown as a/b on the line.
  void Stacked() {
    std::size_t end = text_.find(';', i_ + 2);
    if (end == std::string_view::npos) end = text_.size();
    std::string& out = Out();
    for (std::size_t j = i_ + 2; j < end; ++j) {
      char s = text_[j];
      if (s == '\\' && j + 1 < end) s = text_[++j];  // an escaped separator stands for itself
      else if (s == '^' || s == '#') s = '/';
      out += s;
    }
    i_ = end + 1;
  }

  std::string_view text_;
  std::size_t i_ = 0;
  RunStyle style_;
  std::vector<RunStyle> stack_;
  std::vector<TextLine> lines_;
};

bool IsNoncharacter(char32_t cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

std::string PlainText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t n = SpecialCharacter(text, i, out); n > 0) {
      i += n;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::vector<TextLine> MtextLines(std::string_view mtext, double height, double width_factor, double oblique) {
  return MtextParser(mtext, height, width_factor, oblique).Run();
}

std::string FontFamilyName(std::string_view family) {
  std::string out;
  for (char c : family) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_' || c == '.';
    if (plain) out += c;
  }
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return kTextFontFamily;
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void AppendShowable(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = NextCharacter(text, i);
    if (cp == 0xFFFD || IsNoncharacter(cp)) out += kReplacementCharacter;
    else if (cp == U'\t') out += ' ';
    else if (!IsControl(cp)) out.append(text.substr(start, i - start));
  }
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

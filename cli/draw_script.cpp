/*
 * Turns a text script, one call a line, into calls on a cad object. ReadDrawScript cuts the stream
 * into lines, and ParseLine checks the tokens of each against the table in Methods and fills a
 * ScriptCall: an index into that table and the values. The call goes to the caller's callback, and
 * RunScriptCall uses the index to find the function that unpacks the values for the cad object.
 * The table thus drives parsing, running and the help list together. Reading stops at the first
 * bad line, when the calls before it have already been handed over.
 */
#include "cli/draw_script.h"
#include "cli/streams.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "cli/counted.h"
#include "core/decimal_text.h"

namespace vx::cli {

namespace {

// What a parameter accepts, and so which field of its ScriptValue ParseLine fills: `text` for
// Text, `number` for the three numeric kinds, `array` for Array and `font_points` for Font.
enum class Param { Text, Real, Single, Integer, Array, Font };

using Args = std::vector<ScriptValue>;

// The order of `params` is the order of the arguments in the script and of the indexes in `run`.
// `run` checks nothing: it relies on ParseLine having filled one value of the right kind for each
// parameter, so a changed list needs its function changed with it.
struct Method {
  std::string_view name;
  std::vector<std::pair<Param, std::string_view>> params;
  void (*run)(cad&, const Args&);
};

// A font given by its size in points.
class ScriptFont final : public FontObject {
 public:
  explicit ScriptFont(double points) : points_(points) {}
  double Size() override { return points_; }

 private:
  double points_;
};

// Exact for an Integer parameter: ParseInteger lets through only whole numbers of the 32-bit
// range, and a double holds all of those.
std::int32_t I(const ScriptValue& v) { return static_cast<std::int32_t>(v.number); }
// ParseLine has refused finite numbers beyond the float range, so the cast can round but not
// overflow; infinities and nan pass as they are.
float S(const ScriptValue& v) { return static_cast<float>(v.number); }

// The methods of the cad object that a script may call, with the names of their parameters.
const std::vector<Method>& Methods() {
  using P = Param;
  // Built once, at the first call, and constant from then on, which is why a ScriptCall can name
  // its method by a mere index.
  static const std::vector<Method> methods{
      {"Init", {{P::Text, "filename"}, {P::Single, "Fattore"}},
       [](cad& c, const Args& a) { c.Init(a[0].text, S(a[1])); }},
      {"Save", {{P::Text, "filename"}},
       [](cad& c, const Args& a) {
         // A copy, so that nothing Save does with its name reaches the call's arguments, which are
         // const here.
         std::string name = a[0].text;
         c.Save(name);
       }},
      {"Termina", {}, [](cad& c, const Args&) { c.Termina(); }},
      {"SetCurrentLayer", {{P::Text, "layname"}},
       [](cad& c, const Args& a) {
         std::string name = a[0].text;
         c.SetCurrentLayer(name);
       }},
      {"DrawLine",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "x2"}, {P::Real, "y2"}, {P::Integer, "Color"},
        {P::Integer, "penStyle"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) {
         c.DrawLine(a[0].number, a[1].number, a[2].number, a[3].number, I(a[4]), I(a[5]), I(a[6]));
       }},
      {"DrawRectangle",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "w"}, {P::Real, "H"}, {P::Integer, "Color"},
        {P::Integer, "penStyle"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) {
         c.DrawRectangle(a[0].number, a[1].number, a[2].number, a[3].number, I(a[4]), I(a[5]), I(a[6]));
       }},
      {"FillRectangle",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "w"}, {P::Real, "H"}, {P::Integer, "Color"},
        {P::Single, "angle"}},
       [](cad& c, const Args& a) {
         c.FillRectangle(a[0].number, a[1].number, a[2].number, a[3].number, I(a[4]), S(a[5]));
       }},
      {"DrawPolygon", {{P::Array, "pts"}, {P::Integer, "Color"}, {P::Integer, "stile"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) { c.DrawPolygon(a[0].array, I(a[1]), I(a[2]), I(a[3])); }},
      {"FillPolygon", {{P::Array, "pts"}, {P::Integer, "Color"}, {P::Integer, "stile"}},
       [](cad& c, const Args& a) { c.FillPolygon(a[0].array, I(a[1]), I(a[2])); }},
      {"DrawEllipse",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "w"}, {P::Real, "H"}, {P::Integer, "Color"},
        {P::Integer, "penStyle"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) {
         c.DrawEllipse(a[0].number, a[1].number, a[2].number, a[3].number, I(a[4]), I(a[5]), I(a[6]));
       }},
      {"DrawArc",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "r"}, {P::Real, "startAngle"}, {P::Real, "endAngle"},
        {P::Integer, "Color"}, {P::Integer, "penStyle"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) {
         c.DrawArc(a[0].number, a[1].number, a[2].number, a[3].number, a[4].number, I(a[5]), I(a[6]), I(a[7]));
       }},
      {"DrawPie",
       {{P::Real, "X"}, {P::Real, "Y"}, {P::Real, "r"}, {P::Real, "startAngle"}, {P::Real, "endAngle"},
        {P::Integer, "Color"}, {P::Integer, "penW"}},
       [](cad& c, const Args& a) {
         c.DrawPie(a[0].number, a[1].number, a[2].number, a[3].number, a[4].number, I(a[5]), I(a[6]));
       }},
      {"DrawString2",
       {{P::Text, "text"}, {P::Real, "X"}, {P::Real, "Y"}, {P::Real, "FSIZE"}, {P::Real, "angle"},
        {P::Integer, "Color"}},
       [](cad& c, const Args& a) {
         c.DrawString2(a[0].text, a[1].number, a[2].number, a[3].number, a[4].number, I(a[5]));
       }},
      {"DrawString",
       {{P::Text, "text"}, {P::Real, "X"}, {P::Real, "Y"}, {P::Font, "Fnt"}, {P::Real, "angle"},
        {P::Integer, "Color"}},
       [](cad& c, const Args& a) {
         std::shared_ptr<FontObject> font;
         // A "-" in the script leaves font_points empty, and DrawString then gets a null font.
         if (a[3].font_points) font = std::make_shared<ScriptFont>(*a[3].font_points);
         c.DrawString(a[0].text, a[1].number, a[2].number, font, a[4].number, I(a[5]));
       }},
  };
  return methods;
}

// Method names match whatever their case: "drawline" finds DrawLine. The casts matter because
// std::tolower is undefined for a negative char, which a byte above 127 may be.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One token of a line: a text (from double quotes; `value` is what stands between them, its
// escapes not yet undone), a bracket, or a bare word. Tokens are views into the line.
struct Token {
  enum class Kind { Text, Open, Close, Word } kind;
  // Valid only as long as the line's own storage is; ParseLine copies or converts what it keeps.
  std::string_view value;
};

// The carriage return counts as a blank, so a script with Windows line ends reads the same: the
// lines are cut at the newline and keep the \r before it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsEscape(std::string_view s, std::size_t i) {
  return s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\');
}

// The text of a Text token with its escapes undone.
void Unescape(std::string_view raw, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Steps over the backslash so that the character after it is taken as it is; a doubled
    // backslash thus yields one.
    if (IsEscape(raw, i)) ++i;
    out += raw[i];
  }
}

// Splits a line into tokens; returns an error text, empty when the line splits cleanly.
std::string Tokenize(std::string_view line, std::vector<Token>& tokens) {
  // The caller's vector is reused from line to line. A call such as DrawPolygon [0 0 10 5] 7 0 1
  // becomes a word, an opening bracket, four words, a closing bracket and three words.
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '[' || c == ']') {
      tokens.push_back({c == '[' ? Token::Kind::Open : Token::Kind::Close, line.substr(i, 1)});
      ++i;
    } else if (c == '"') {
      const std::size_t start = ++i;
      bool closed = false;
      while (i < line.size()) {
        if (IsEscape(line, i)) {
          // Both characters are passed at once, so an escaped quote cannot close the text.
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          break;
        } else {
          ++i;
        }
      }
      if (!closed) return "a text has no closing double quote";
      tokens.push_back({Token::Kind::Text, line.substr(start, i - start)});
      ++i;
      // Refuses "a"b, where a quote inside the text was probably left unescaped. A closing bracket
      // may follow directly, as it is a token of its own.
      if (i < line.size() && !IsBlank(line[i]) && line[i] != ']') return "a text must be followed by a blank";
    } else {
      // A word runs to the next blank, bracket or quote, so brackets need no blanks around them.
      // The character here is none of these, so the word has at least one character and the loop
      // moves on.
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '[' && line[i] != ']' && line[i] != '"') ++i;
      tokens.push_back({Token::Kind::Word, line.substr(start, i - start)});
    }
  }
  return {};
}

// A real: a decimal number (inf and nan as the number reader takes them); one beyond the
// double range is an infinity (1e999) or a zero (1e-999).
bool ParseReal(std::string_view word, double& out) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  return ReadDecimal(word, out);
}

// A 32-bit integer: a decimal number within the 32-bit range, or a hexadecimal one (0x...)
// of up to eight digits, read as the 32-bit pattern it spells (0x80000000 to 0xFFFFFFFF are
// the negative ones, as a VB host's &H80000000 is a negative Long). A sign applies to the
// value: -0x1 is -1, -0xFFFFFFFF is 1.
bool ParseInteger(std::string_view w, double& out) {
  // The sign is taken off first and applied at the end, because the digits are read as an unsigned
  // number and a hexadecimal pattern may be negative by itself.
  bool negative = false;
  if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
    negative = w[0] == '-';
    w.remove_prefix(1);
  }
  // At least one character must follow the prefix. A bare "0x" is read as decimal, stops at the x
  // and is refused below.
  const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
  if (hex) w.remove_prefix(2);
  std::uint64_t digits = 0;
  // The end pointer must reach the end of the word, which refuses "12a" and "1.5"; a number too
  // large for 64 bits comes back as an error.
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), digits, hex ? 16 : 10);
  if (ec != std::errc() || ptr != w.data() + w.size() || w.empty()) return false;
  constexpr std::uint64_t kLargestPattern = 0xFFFFFFFFu;
  // The value is limited, not the number of characters: 0x100000000 is refused, while leading
  // zeros do no harm.
  if (hex && digits > kLargestPattern) return false;
  // A decimal is cut to 0x100000000, which fits 64 bits and is still out of range with either
  // sign, so the check below refuses it. 2147483648 is kept as it is: with a minus it is the
  // smallest 32-bit integer and passes, without one it is refused.
  std::int64_t value = hex ? static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(digits)))
                           : static_cast<std::int64_t>(std::min<std::uint64_t>(digits, kLargestPattern + 1));
  // Negated in 64 bits, where it cannot overflow: -0x80000000 becomes 2147483648, which the range
  // check then refuses.
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<double>(value);
  return true;
}

// Each phrase has to fit both messages of ParseLine: "... must be a number, not 'x'" and "... is
// missing (a number)".
const char* ParamWord(Param p) {
  switch (p) {
    case Param::Text: return "a text in double quotes";
    case Param::Real: return "a number";
    case Param::Single: return "a number within the 32-bit float range";
    case Param::Integer: return "a 32-bit integer";
    case Param::Array: return "an array [x0 y0 ...]";
    case Param::Font: return "a font size in points or -";
  }
  return "";
}

// Parses one line into a call (its values reuse the call's storage); returns the error text,
// empty on success. Messages are made only when a line is bad.
std::string ParseLine(std::string_view line, std::vector<Token>& tokens, ScriptCall& call) {
  if (std::string why = Tokenize(line, tokens); !why.empty()) return why;
  // There must be a first token, so the line may not be blank; ReadDrawScript skips blank lines
  // before it gets here.
  if (tokens.front().kind != Token::Kind::Word) return "a line starts with a method name";
  const std::string_view name = tokens.front().value;
  const auto& methods = Methods();
  std::size_t m = 0;
  while (m < methods.size() && !SameName(methods[m].name, name)) ++m;
  if (m == methods.size()) return "unknown method '" + std::string(name) + "'";
  const Method& method = methods[m];
  call.method = m;
  // Values that stay keep their strings and arrays, which saves allocations from line to line.
  // They also keep fields of the previous call, so only the field that belongs to a parameter's
  // kind means anything.
  call.args.resize(method.params.size());
  std::size_t t = 1;
  for (std::size_t p = 0; p < method.params.size(); ++p) {
    const Param param = method.params[p].first;
    auto where = [&] { return std::string(method.name) + ": " + std::string(method.params[p].second); };
    auto bad = [&](std::string_view found) {
      return where() + " must be " + ParamWord(param) + ", not '" + std::string(found) + "'";
    };
    if (t >= tokens.size()) return where() + " is missing (" + ParamWord(param) + ")";
    const Token& tok = tokens[t];
    ScriptValue& v = call.args[p];
    switch (param) {
      case Param::Text:
        if (tok.kind != Token::Kind::Text) return bad(tok.value);
        Unescape(tok.value, v.text);
        ++t;
        break;
      case Param::Real:
      case Param::Single:
      case Param::Integer: {
        // The token's kind is tested too, so a number in quotes is no number: "5" is refused where
        // 5 is taken.
        const bool ok = tok.kind == Token::Kind::Word &&
                        (param == Param::Integer ? ParseInteger(tok.value, v.number) : ParseReal(tok.value, v.number));
        if (!ok) return bad(tok.value);
        // 1e39 is a fine double but beyond the largest float, about 3.4e38, and is refused here;
        // infinities and nan are let through.
        if (param == Param::Single && std::isfinite(v.number) &&
            std::fabs(v.number) > static_cast<double>(std::numeric_limits<float>::max()))
          return bad(tok.value);
        ++t;
        break;
      }
      case Param::Font:
        if (tok.kind == Token::Kind::Word && tok.value == "-") {
          // Must be cleared explicitly, as the reused value may still hold a size from an earlier
          // line.
          v.font_points.reset();
        } else {
          double points = 0;
          if (tok.kind != Token::Kind::Word || !ParseReal(tok.value, points)) return bad(tok.value);
          v.font_points = points;
        }
        ++t;
        break;
      case Param::Array: {
        if (tok.kind != Token::Kind::Open) return bad(tok.value);
        std::vector<double>& values = v.array.data;
        // Emptied but not freed, so the next array of about the same length needs no allocation.
        // The description below is set afresh for each array: one dimension, counted from 0.
        values.clear();
        v.array.lower = 0;
        v.array.dimensions = 1;
        v.array.extents.clear();
        ++t;
        // Ends at the closing bracket or with the line, and the check after the loop tells the two
        // apart. A nested bracket or a quoted text is no number and fails inside; [] passes as an
        // array without values.
        while (t < tokens.size() && tokens[t].kind != Token::Kind::Close) {
          double x = 0;
          if (tokens[t].kind != Token::Kind::Word || !ParseReal(tokens[t].value, x))
            return where() + ": '" + std::string(tokens[t].value) + "' in the array is no number";
          values.push_back(x);
          ++t;
        }
        if (t >= tokens.size()) return where() + ": the array has no closing ]";
        ++t;
        break;
      }
    }
  }
  // A line must be used up: "Termina 5" gives "Termina takes 0 arguments; '5' is one too many".
  if (t < tokens.size())
    return std::string(method.name) + " takes " + Counted(method.params.size(), "argument", "arguments") + "; '" +
           std::string(tokens[t].value) + "' is one too many";
  return {};
}

// How much of the stream is read at a time.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

// Returns an empty text when the whole script was read, else the error with its line. The one
// ScriptCall is reused for all lines, so `run` must copy what it wants to keep past its return.
std::string ReadDrawScript(std::istream& in, const std::function<void(const ScriptCall&)>& run) {
  std::vector<Token> tokens;
  ScriptCall call;
  int line_number = 0;
  // One complete line: skipped when blank or a comment, else parsed and handed over.
  auto take = [&](std::string_view line) -> std::string {
    // Blank lines and comments count too, so the numbers in messages match those of an editor.
    ++line_number;
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') return {};
    call.line = line_number;
    if (std::string why = ParseLine(line, tokens, call); !why.empty()) return LineError(line_number, why);
    run(call);
    return {};
  };
  const std::string kNul = "it holds a NUL byte, which no text file does";
  const std::string kTooLong = "it is longer than " + std::to_string(kMaxScriptLineBytes >> 20) + " MiB";
  std::vector<char> buffer(kReadChunk);
  std::string carry;  // the start of a line that runs on into the next chunk
  bool first_chunk = true;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // The last chunk is usually short: the read then fails the stream but still delivers its
    // bytes, so the count decides here and `while (in)` ends the loop afterwards.
    if (got == 0) break;
    std::string_view chunk(buffer.data(), got);
    // A script saved by Windows Notepad starts with a byte-order mark.
    if (first_chunk && chunk.starts_with(kUtf8ByteOrderMark)) chunk.remove_prefix(kUtf8ByteOrderMark.size());
    first_chunk = false;
    // The whole chunk is searched before any of its lines is taken, so no line beside the NUL is
    // run; lines of earlier chunks already have been.
    if (chunk.find('\0') != std::string_view::npos) {
      // The NUL's line, counted from the lines of this chunk before it.
      const std::string_view before = chunk.substr(0, chunk.find('\0'));
      const auto newlines = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
      return LineError(line_number + 1 + newlines, kNul);
    }
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = chunk.find('\n', start);
      const std::string_view piece = chunk.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      // Checked before the piece is appended, so `carry` cannot grow beyond the limit however long
      // a line runs without a newline.
      if (carry.size() + piece.size() > kMaxScriptLineBytes) return LineError(line_number + 1, kTooLong);
      if (end == std::string_view::npos) {
        // The rest of the chunk has no newline: it waits here for the next chunk to complete it.
        carry.append(piece);
        break;
      }
      std::string why;
      if (carry.empty()) {
        // A line that lies whole within the chunk is parsed in place; only one that crosses a
        // chunk border is copied together in `carry`.
        why = take(piece);
      } else {
        carry.append(piece);
        why = take(carry);
        // Cleared only after `take` has returned, because the tokens are views into it.
        carry.clear();
      }
      if (!why.empty()) return why;
      start = end + 1;
    }
  }
  // Tells a read error from the plain end of the input. A line cut off by the error is not run.
  if (in.bad()) return "the script cannot be read after line " + std::to_string(line_number);
  // The last line may lack its newline and is still waiting in `carry`.
  return carry.empty() ? std::string() : take(carry);
}

// The index and the values must come from ParseLine unchanged: neither is checked again here.
void RunScriptCall(const ScriptCall& call, cad& target) { Methods()[call.method].run(target, call.args); }

// One line a method, its name and then the names of its parameters as a script gives them:
// "SetCurrentLayer layname", or "Termina" alone.
std::vector<std::string> DrawScriptMethods() {
  std::vector<std::string> out;
  for (const Method& m : Methods()) {
    std::string line(m.name);
    for (const auto& p : m.params) {
      line += ' ';
      line += p.second;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace vx::cli

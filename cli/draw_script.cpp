/*
 * Turns the text of a drawing script into calls on a cad object, in two separate steps.
 * ParseDrawScript cuts the text into lines, and ParseLine matches the tokens of a line against the
 * parameter list of the named entry in Methods() and stores the converted values in a ScriptCall.
 * RunDrawScript later finds the entry again by its stored position and passes it the values.
 * Kinds, counts and ranges are checked while parsing, so the functions in the table index and cast
 * their arguments without looking.
 */
#include "cli/draw_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace vx::cli {

namespace {

// Real, Single and Integer all end up in ScriptValue::number and differ only in the checks
// ParseLine makes; Text, Array and Font fill fields of their own.
enum class Param { Text, Real, Single, Integer, Array, Font };

using Args = std::vector<ScriptValue>;

// The order of params fixes what run finds in its Args: a[i] is the value for params[i]. Change
// the two together, since nothing else ties an index in run to its parameter.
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

// The cast cannot overflow, because ParseInteger lets through only values in the 32-bit range, and
// a double holds each of them exactly.
std::int32_t I(const ScriptValue& v) { return static_cast<std::int32_t>(v.number); }
// Casting a finite double beyond the float range is undefined, so ParseLine refuses such values
// for Param::Single before they get here.
float S(const ScriptValue& v) { return static_cast<float>(v.number); }

// The methods of the cad object that a script may call, with the names of their parameters.
const std::vector<Method>& Methods() {
  using P = Param;
  // Built on the first call and not changed after, so the position that ParseLine stores in
  // ScriptCall::method still names the same entry when RunDrawScript looks it up. The parameter
  // names appear in error messages and in the list from DrawScriptMethods.
  static const std::vector<Method> methods{
      {"Init", {{P::Text, "filename"}, {P::Single, "Fattore"}},
       [](cad& c, const Args& a) { c.Init(a[0].text, S(a[1])); }},
      {"Save", {{P::Text, "filename"}},
       [](cad& c, const Args& a) {
         // The stored arguments are const, so Save gets a copy of its own, and nothing it does to
         // the name reaches the script call.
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
         // A dash in the script leaves font_points empty, and DrawString then gets a null font; a
         // size of 12 gives a ScriptFont whose Size() is 12.
         if (a[3].font_points) font = std::make_shared<ScriptFont>(*a[3].font_points);
         c.DrawString(a[0].text, a[1].number, a[2].number, font, a[4].number, I(a[5]));
       }},
  };
  return methods;
}

// Method names match without regard to case, so drawline finds DrawLine. The cast to unsigned char
// is needed because tolower is undefined for negative char values other than EOF.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One token of a line: a text (from double quotes), a bracket, or a bare word.
struct Token {
  enum class Kind { Text, Open, Close, Word } kind;
  std::string value;
};

// The carriage return counts as blank, so scripts with CR LF line ends parse like those with LF
// alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into tokens; returns an error text, empty when the line splits cleanly.
std::string Tokenize(std::string_view line, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '[' || c == ']') {
      tokens.push_back({c == '[' ? Token::Kind::Open : Token::Kind::Close, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i];
        // Only a backslash before a quote or another backslash is an escape, so C:\dir\a.dwg stays
        // as written. A text that ends in a backslash needs it doubled, or it would swallow the
        // closing quote.
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          text += line[i + 1];
          i += 2;
        } else if (d == '"') {
          closed = true;
          ++i;
          break;
        } else {
          text += d;
          ++i;
        }
      }
      if (!closed) return "a text has no closing double quote";
      // A text directly followed by more characters, such as "a"b, is an error. The closing
      // bracket is let through, so a text inside an array is reported by ParseLine as no number.
      if (i < line.size() && !IsBlank(line[i]) && line[i] != ']')
        return "a text must be followed by a blank";
      tokens.push_back({Token::Kind::Text, std::move(text)});
    } else {
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '[' && line[i] != ']' && line[i] != '"') ++i;
      tokens.push_back({Token::Kind::Word, std::string(line.substr(start, i - start))});
    }
  }
  return {};
}

// Accepts the whole word or nothing. from_chars takes a minus sign but no plus, hence the skip; a
// value outside the double range, such as 1e999, fails.
bool ParseReal(const std::string& word, double& out) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

// Reads into 64 bits first, so that a value too large for 32 bits is seen and refused, not
// wrapped: 0x0000FF gives 255, while 0xFFFFFFFF gives 4294967295 and fails.
bool ParseInteger(const std::string& word, double& out) {
  std::string_view w = word;
  bool negative = false;
  if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
    negative = w[0] == '-';
    w.remove_prefix(1);
  }
  int base = 10;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    base = 16;
    w.remove_prefix(2);
  }
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), value, base);
  if (ec != std::errc() || ptr != w.data() + w.size() || w.empty()) return false;
  // The sign is applied before the range check, so -2147483648 passes although 2147483648 does
  // not.
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<double>(value);
  return true;
}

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

// Parses one line into a call; returns the error text, empty on success.
std::string ParseLine(std::string_view line, ScriptCall& call) {
  std::vector<Token> tokens;
  if (std::string why = Tokenize(line, tokens); !why.empty()) return why;
  // There is at least one token here, as ParseDrawScript passes only lines with a character that
  // is not blank.
  if (tokens.front().kind != Token::Kind::Word) return "a line starts with a method name";
  const std::string& name = tokens.front().value;
  const auto& methods = Methods();
  std::size_t m = 0;
  while (m < methods.size() && !SameName(methods[m].name, name)) ++m;
  if (m == methods.size()) return "unknown method '" + name + "'";
  const Method& method = methods[m];
  call.method = m;
  // The next unread token. Each parameter uses up one, except an array, which uses those from its
  // opening to its closing bracket.
  std::size_t t = 1;
  for (const auto& [param, param_name] : method.params) {
    const std::string where = std::string(method.name) + ": " + std::string(param_name);
    if (t >= tokens.size()) return where + " is missing (" + ParamWord(param) + ")";
    const Token& tok = tokens[t];
    ScriptValue v;
    const std::string bad = where + " must be " + ParamWord(param);
    switch (param) {
      case Param::Text:
        if (tok.kind != Token::Kind::Text) return bad + ", not '" + tok.value + "'";
        v.text = tok.value;
        ++t;
        break;
      case Param::Real:
      case Param::Single:
      case Param::Integer: {
        const bool ok = tok.kind == Token::Kind::Word &&
                        (param == Param::Integer ? ParseInteger(tok.value, v.number) : ParseReal(tok.value, v.number));
        if (!ok) return bad + ", not '" + tok.value + "'";
        // from_chars also reads inf and nan, which a float can hold, so only finite values are
        // measured against the float limit.
        if (param == Param::Single && std::isfinite(v.number) &&
            std::fabs(v.number) > static_cast<double>(std::numeric_limits<float>::max()))
          return bad + ", not '" + tok.value + "'";
        ++t;
        break;
      }
      case Param::Font:
        if (tok.kind == Token::Kind::Word && tok.value == "-") {
          v.font_points.reset();
        } else {
          double points = 0;
          if (tok.kind != Token::Kind::Word || !ParseReal(tok.value, points)) return bad + ", not '" + tok.value + "'";
          v.font_points = points;
        }
        ++t;
        break;
      case Param::Array: {
        if (tok.kind != Token::Kind::Open) return bad + ", not '" + tok.value + "'";
        std::vector<double> values;
        ++t;
        while (t < tokens.size() && tokens[t].kind != Token::Kind::Close) {
          double x = 0;
          if (tokens[t].kind != Token::Kind::Word || !ParseReal(tokens[t].value, x))
            return where + ": '" + tokens[t].value + "' in the array is no number";
          values.push_back(x);
          ++t;
        }
        if (t >= tokens.size()) return where + ": the array has no closing ]";
        ++t;
        v.array = RealArray::Of(std::move(values));
        break;
      }
    }
    call.args.push_back(std::move(v));
  }
  // Tokens left over after the last parameter are an error too: Termina 5 is refused because
  // Termina takes 0 arguments.
  if (t < tokens.size())
    return std::string(method.name) + " takes " + std::to_string(method.params.size()) +
           " arguments; '" + tokens[t].value + "' is one too many";
  return {};
}

}  // namespace

// All or nothing: one bad line empties the calls already read, so no part of a faulty script can
// be run from the result. Blank and comment lines are counted too, so the number in the error
// matches the line in the script.
ScriptParse ParseDrawScript(const std::string& text) {
  ScriptParse result;
  std::size_t start = 0;
  int line_number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    ++line_number;
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first < line.size() && line[first] != '#') {
      ScriptCall call;
      call.line = line_number;
      if (std::string why = ParseLine(line, call); !why.empty()) {
        result.error = "line " + std::to_string(line_number) + ": " + why;
        result.calls.clear();
        return result;
      }
      result.calls.push_back(std::move(call));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return result;
}

// The calls must come from ParseDrawScript, which has checked the position and the arguments;
// neither is tested again here.
void RunDrawScript(const std::vector<ScriptCall>& calls, cad& target) {
  for (const ScriptCall& call : calls) Methods()[call.method].run(target, call.args);
}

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

/*
 * Computes the numbers that template expressions stand for, evaluating while it reads and building
 * no tree. EvaluateExpression runs one Parser over the text: Sum calls Product, then Signed, Power
 * and Primary, each level binding tighter than the one above, and Primary goes back to Sum for
 * parentheses and function arguments. These methods share one read position, and a failure leaves
 * them as an ExpressionError carrying an offset. The other functions make a variable from a text,
 * write a value as text and recognise a lone name.
 */
#include "core/ascii.h"
#include "host/expression.h"

#include <cmath>
#include <charconv>
#include <vector>

#include "core/decimal_text.h"
#include "core/number_text.h"
#include "platform/string_utility.h"

namespace vx::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 200;

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

using Function = double (*)(const std::vector<double>& args, std::size_t at);

// Passes a finite value through and turns an infinity or NaN into an error at the given offset, so
// that an overflow or (-8)^0.5 stops at its own operation instead of spreading into later ones.
double Finite(double value, std::size_t at) {
  if (!std::isfinite(value)) throw ExpressionError(at, "the result is not a finite number");
  return value;
}

double RoundTo(const std::vector<double>& a, std::size_t at) {
  double digits = a.size() > 1 ? a[1] : 0.0;
  if (digits != std::floor(digits) || std::fabs(digits) > 15) {
    throw ExpressionError(at, "round takes a whole number of decimals from -15 to 15");
  }
  // With two decimals 2.125 becomes 212.5, then 213, then 2.13; negative digits round to tens or
  // hundreds. A product too large for a double turns infinite here and is refused by the Finite in
  // Call.
  double scale = std::pow(10.0, digits);
  return std::round(a[0] * scale) / scale;
}

// The name is in upper case because NameOrCall raises what it reads before the comparison. Both
// argument counts are inclusive, and the code in `run` may index its arguments unchecked up to
// min_args, since Call tests the count first.
struct FunctionRow {
  const char* name;
  std::size_t min_args, max_args;
  Function run;
};

// The functions of the language.
const FunctionRow kFunctions[] = {
    {"ABS", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::fabs(a[0]); }},
    {"SQRT", 1, 1,
     [](const std::vector<double>& a, std::size_t at) {
       if (a[0] < 0) throw ExpressionError(at, "sqrt of a negative number");
       return std::sqrt(a[0]);
     }},
    {"SIN", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::sin(a[0]); }},
    {"COS", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::cos(a[0]); }},
    {"TAN", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::tan(a[0]); }},
    {"ATAN", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::atan(a[0]); }},
    {"MIN", 2, SIZE_MAX,
     [](const std::vector<double>& a, std::size_t) {
       double m = a[0];
       for (double v : a) m = std::fmin(m, v);
       return m;
     }},
    {"MAX", 2, SIZE_MAX,
     [](const std::vector<double>& a, std::size_t) {
       double m = a[0];
       for (double v : a) m = std::fmax(m, v);
       return m;
     }},
    {"ROUND", 1, 2, RoundTo},
    {"INT", 1, 1, [](const std::vector<double>& a, std::size_t) { return std::floor(a[0]); }},
};

// Serves a single parse: the position and depth are not reset between runs. It refers to the
// caller's text and variables without copying them, so both must outlive Run.
class Parser {
 public:
  Parser(std::string_view text, const VariableLookup& variables) : text_(text), vars_(variables) {}

  double Run() {
    SkipBlanks();
    if (pos_ == text_.size()) throw ExpressionError(pos_, "empty expression");
    double value = Sum();
    SkipBlanks();
    // Sum stops at the first character it cannot use, so without this test "2 3" would quietly
    // give 2.
    if (pos_ != text_.size()) Unexpected("an operator");
    return value;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Moves past blanks even when the character does not match. After a refusal pos_ therefore
  // stands on the offending character or at the end, which is what Unexpected reports.
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  [[noreturn]] void Unexpected(const std::string& expected) {
    if (pos_ >= text_.size()) throw ExpressionError(pos_, expected + " expected at the end");
    throw ExpressionError(pos_, expected + " expected, found '" + std::string(1, text_[pos_]) + "'");
  }

  // Folds from the left, so 8-3-2 becomes 5 and then 3. Each operand is a whole Product, which is
  // why 1+2*3 adds 6 to 1.
  double Sum() {
    double value = Product();
    for (;;) {
      std::size_t at = pos_;
      if (Accept('+')) value = Finite(value + Product(), at);
      else if (Accept('-')) value = Finite(value - Product(), at);
      else return value;
    }
  }
  double Product() {
    double value = Signed();
    for (;;) {
      SkipBlanks();
      std::size_t at = pos_;
      if (Accept('*')) {
        value = Finite(value * Signed(), at);
      } else if (Accept('/')) {
        double divisor = Signed();
        // Tested before dividing so that the message names the cause; a divisor of -0 compares
        // equal to 0 and is refused as well.
        if (divisor == 0) throw ExpressionError(at, "division by zero");
        value = Finite(value / divisor, at);
      } else {
        return value;
      }
    }
  }
  // Unary signs before an operand, read in a loop; true when they make it negative.
  bool Signs() {
    bool negative = false;
    for (;;) {
      if (Accept('-')) negative = !negative;
      else if (!Accept('+')) return negative;
    }
  }
  // The sign is applied to the finished power chain, not to its base. Product takes its operands
  // from here, so 2*-3 needs no parentheses.
  double Signed() {
    bool negative = Signs();
    double value = Power();
    return negative ? -value : value;
  }
  // A chain b0 ^ s1 b1 ^ s2 b2 ... groups to the right (2^3^2 is 2^9), each exponent with its
  // own unary signs (2^-3^2 is 2^-(3^2)). It is read in a loop and folded from its right end,
  // so that a chain of any length takes no stack.
  double Power() {
    struct Link {
      std::size_t at;  // offset of the "^" before the operand
      bool negative;   // the operand's unary signs
      double operand;
    };
    double base = Primary();
    std::vector<Link> chain;
    for (;;) {
      SkipBlanks();
      std::size_t at = pos_;
      if (!Accept('^')) break;
      bool negative = Signs();
      chain.push_back(Link{at, negative, Primary()});
    }
    if (chain.empty()) return base;
    double exponent = 0;
    // For 2^3^2 the chain holds 3 and 2: the last link gives exponent 2, the one before it 3^2 =
    // 9, and the return raises 2 to 9, which is 512. A link's sign is applied after its own power,
    // so 2^-3^2 ends with exponent -9. An inner power that is not finite is reported at the "^" on
    // its right.
    for (std::size_t i = chain.size(); i-- > 0;) {
      const Link& link = chain[i];
      double value = i + 1 < chain.size() ? Finite(std::pow(link.operand, exponent), chain[i + 1].at) : link.operand;
      exponent = link.negative ? -value : value;
    }
    return Finite(std::pow(base, exponent), chain.front().at);
  }
  double Primary() {
    // Parentheses and function arguments are what nest, and both come back through here, so this
    // one counter bounds the recursion. A number inside 199 parentheses reaches 200 and passes;
    // one more pair fails. The count drops again on return, so a long flat expression is not
    // limited.
    if (++depth_ > kMaxDepth) throw ExpressionError(pos_, "expression nested too deeply");
    SkipBlanks();
    double value;
    if (Accept('(')) {
      value = Sum();
      if (!Accept(')')) Unexpected("')'");
    } else if (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == '.')) {
      value = Number();
    } else if (pos_ < text_.size() && IsNameStart(text_[pos_])) {
      value = NameOrCall();
    } else {
      Unexpected("a number, a name or '('");
    }
    --depth_;
    return value;
  }
  double Number() {
    std::size_t start = pos_;
    bool digits = false;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_, digits = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_, digits = true;
    }
    if (!digits) throw ExpressionError(start, "a digit expected after '.'");
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      // Looks ahead with its own index and moves pos_ only once a digit of the exponent is found.
      // In "2e+" the number is therefore just 2, and the "e" left behind is reported where an
      // operator was expected.
      std::size_t p = pos_ + 1;
      if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
      if (p < text_.size() && IsDigit(text_[p])) {
        while (p < text_.size() && IsDigit(text_[p])) ++p;
        pos_ = p;
      }
    }
    return Finite(DecimalValue(text_.substr(start, pos_ - start)), start);
  }
  double NameOrCall() {
    std::size_t start = pos_;
    std::string name;
    while (pos_ < text_.size() && IsNamePart(text_[pos_])) name.push_back(UpperAscii(text_[pos_++]));
    SkipBlanks();
    // Only a following "(" makes a name a function, blanks before it allowed, so a variable may be
    // called MAX and be used beside the function max.
    if (pos_ < text_.size() && text_[pos_] == '(') return Call(name, start);
    return VariableValue(name, start);
  }
  double Call(const std::string& name, std::size_t start) {
    const FunctionRow* row = nullptr;
    for (const FunctionRow& f : kFunctions) {
      if (name == f.name) row = &f;
    }
    if (!row) throw ExpressionError(start, "unknown function '" + name + "'");
    Accept('(');
    std::vector<double> args;
    if (!Accept(')')) {
      do args.push_back(Sum());
      while (Accept(','));
      if (!Accept(')')) Unexpected("',' or ')'");
    }
    // An empty pair of parentheses arrives here with no arguments and is refused, as each row asks
    // for at least one.
    if (args.size() < row->min_args || args.size() > row->max_args) {
      throw ExpressionError(start, "wrong number of arguments for " + name);
    }
    return Finite(row->run(args, start), start);
  }
  double VariableValue(const std::string& name, std::size_t start) {
    const Variable* variable = vars_.Find(name);
    // The lookup comes before the constant, so a variable named PI hides it, even one holding
    // text, which then fails below.
    if (!variable) {
      if (name == "PI") return kPi;
      throw ExpressionError(start, "unknown variable '" + name + "'");
    }
    if (!variable->is_number) {
      throw ExpressionError(start, "variable '" + name + "' holds '" + variable->text + "', not a number");
    }
    return variable->number;
  }

  std::string_view text_;
  const VariableLookup& vars_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

Variable Variable::Of(std::string text) {
  Variable v{std::move(text), false, 0};
  // Only these characters can make a number text; anything else is a text variable.
  constexpr std::string_view kNumberCharacters = "0123456789.+-*/()eE \t";
  // A text such as "12 mm" leaves here as text, without calling Evaluate. A text that passes but
  // raises a CadError there also stays text, with number 0.
  if (v.text.find_first_not_of(kNumberCharacters) != std::string::npos) return v;
  try {
    v.number = Evaluate(v.text);
    v.is_number = true;
  } catch (const CadError&) {
  }
  return v;
}

std::string TemplateNumber(double value) {
  // Whole numbers of up to 15 digits are written as they are, which is what the writing rule
  // gives for them; every other value goes through the rule.
  constexpr double kLargestPlainWhole = 1e15;
  // The bound also keeps the cast to long long in range and sends infinities to the writing rule.
  // A value of -0 is written as "0", since the integer has no signed zero.
  if (value == std::floor(value) && std::fabs(value) < kLargestPlainWhole) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
    return std::string(digits, end);
  }
  return Trimmed(WriteNumber(value));
}

double EvaluateExpression(std::string_view text, const VariableLookup& variables) {
  return Parser(text, variables).Run();
}

// Accepts " x1 " and gives "X1", but refuses "2x", "x y" and a blank text. It looks no variable
// up, upper_name may be null, and on false it is left untouched.
bool IsLoneName(std::string_view text, std::string* upper_name) {
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos || !IsNameStart(text[a])) return false;
  std::size_t b = a;
  while (b < text.size() && IsNamePart(text[b])) ++b;
  if (text.find_first_not_of(" \t", b) != std::string_view::npos) return false;
  if (upper_name) {
    upper_name->clear();
    for (std::size_t i = a; i < b; ++i) upper_name->push_back(UpperAscii(text[i]));
  }
  return true;
}

}  // namespace vx::host

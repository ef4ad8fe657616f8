#pragma once
// The expression evaluator of the default variable set: numbers ("." as the decimal point,
// optional exponent), variables, + - * / ^ with the usual precedence (^ binds tightest and
// groups to the right; a unary minus applies after it: -2^2 is -4), parentheses, unary signs,
// and the functions abs, sqrt, sin, cos, tan, atan (radians), min, max (two or more
// arguments), round (halves away from zero; an optional second argument gives the decimals)
// and int (the largest integer not above the value). PI is 3.14159265358979 unless a
// variable of that name exists. Names are not case-sensitive.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/error.h"

namespace vx::host {

// A failure of an expression, with the offset in the expression text where it was found.
class ExpressionError : public CadError {
 public:
  ExpressionError(std::size_t offset, const std::string& what) : CadError(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// A variable as the evaluator sees it: its text and, when the text is a number (as the string
// utility's Evaluate reads it; the empty text is 0), that number.
struct Variable {
  std::string text;
  bool is_number = false;
  double number = 0;

  static Variable Of(std::string text);
};

// Where the evaluator finds variables: the variable of an upper-cased name, or none.
class VariableLookup {
 public:
  virtual ~VariableLookup() = default;
  virtual const Variable* Find(const std::string& upper_name) const = 0;
};

// The value of the expression; raises ExpressionError on a syntax error, an unknown
// variable, a variable that holds no number, a division by zero or a result that is no
// finite number.
double EvaluateExpression(std::string_view text, const VariableLookup& variables);

// A value as templates write it: the number writing rule without its leading blank.
std::string TemplateNumber(double value);

// Whether the text is one variable name and nothing else (blanks around it allowed).
bool IsLoneName(std::string_view text, std::string* upper_name);

}  // namespace vx::host

/*
 * Checks how variables are stored and how the brace expressions in a template text are evaluated.
 * Each test fills a variable set, passes a text to ValutaAll and compares either the expanded text
 * or the message of the CadError it raises. Malformed texts, with exact positions, and very long
 * or deeply nested expressions are covered too. The last test checks that an environment gives out
 * one shared set.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "host/environment.h"
#include "host/variable_set.h"

namespace vx::host {
namespace {

// Turns a failure into a comparable string. Only CadError is caught, so another exception type
// escapes and fails the calling test.
std::string ErrorOf(TemplateVariables& vars, const std::string& text) {
  try {
    vars.ValutaAll(text);
  } catch (const CadError& e) {
    return e.what();
  }
  return "no error";
}

TEST(TemplateVariables, AddReplacesAndNamesIgnoreCase) {
  TemplateVariables vars;
  vars.Add("X", " 32");
  vars.Add("x", " 40");
  // Var returns the stored text with its leading blank; an unset name gives an empty string here,
  // while inside braces it is an error.
  EXPECT_EQ(vars.Var("X"), " 40");
  EXPECT_EQ(vars.Var("UNSET"), "");
  EXPECT_EQ(vars.size(), 1u);
}

TEST(TemplateVariables, Expressions) {
  TemplateVariables vars;
  vars.Add("X", " 32");
  vars.Add("Y", " 37");
  vars.Add("TOTX", " 800");
  vars.Add("HALF", " .5");
  vars.Add("NOME", "HOLE5");
  vars.Add("EMPTY", "");
  struct Case { const char* text; const char* out; };
  // Powers group from the right, so 2^3^2 is 2^9 = 512, and bind tighter than a sign, so -2^2 is
  // -4. int rounds down, fractions lose their leading zero, and a lone \n becomes \r\n without
  // doubling an existing \r.
  for (Case c : {Case{"{X}", "32"}, {"{x + 5}", "37"}, {"{TOTX-X}", "768"}, {"{-X}", "-32"},
                 {"{2^3^2}", "512"}, {"{-2^2}", "-4"}, {"{(1+2)*3}", "9"}, {"{7/2}", "3.5"},
                 {"{HALF}", ".5"}, {"{abs(-3)}", "3"}, {"{sqrt(16)}", "4"}, {"{min(3,1,2)}", "1"},
                 {"{max(X,Y)}", "37"}, {"{round(2.5)}", "3"}, {"{round(1.2345,2)}", "1.23"},
                 {"{int(-2.5)}", "-3"}, {"{cos(0)}", "1"}, {"{atan(1)*4}", "3.14159265358979"},
                 {"{0.1+0.2}", ".3"}, {"{NOME}", "HOLE5"}, {"{EMPTY}", ""}, {"{{X}}", "{X}"},
                 {"FO,7,{X},{Y}", "FO,7,32,37"}, {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"},
                 {"no braces at all", "no braces at all"}}) {
    EXPECT_EQ(vars.ValutaAll(c.text), c.out) << c.text;
  }
}

TEST(TemplateVariables, ErrorsNameTemplateLineAndColumn) {
  TemplateLibrary lib;
  lib.Define("HOLE5", "FO,7,{X},{Y}\nTX,{DIA},1,2");
  DefaultEnvironment env(&lib);
  TemplateVariables& vars = env.Variables();
  vars.Add("X", "1");
  vars.Add("Y", "2");
  vars.Add("NOME", "HOLE5");
  // Columns count from 1: in "TX,{DIA},1,2" the D is the fifth character. NOME stays set for the
  // literals below, yet their messages carry no template name.
  EXPECT_EQ(ErrorOf(vars, lib.Var("HOLE5")), "template HOLE5, line 2, column 5: unknown variable 'DIA'");
  EXPECT_EQ(ErrorOf(vars, "{X+}"), "template, line 1, column 4: a number, a name or '(' expected at the end");
  EXPECT_EQ(ErrorOf(vars, "ab{X"), "template, line 1, column 3: '}' expected to close the expression");
  EXPECT_EQ(ErrorOf(vars, "a}b"), "template, line 1, column 2: '}' without '{' (write '}}' for a brace)");
  EXPECT_EQ(ErrorOf(vars, "{X/0}"), "template, line 1, column 3: division by zero");
  EXPECT_EQ(ErrorOf(vars, "{NOME+1}"), "template, line 1, column 2: variable 'NOME' holds 'HOLE5', not a number");
  EXPECT_EQ(ErrorOf(vars, "{foo(1)}"), "template, line 1, column 2: unknown function 'FOO'");
  EXPECT_EQ(ErrorOf(vars, "{sqrt(-1)}"), "template, line 1, column 2: sqrt of a negative number");
  EXPECT_EQ(ErrorOf(vars, "{}"), "template, line 1, column 2: empty expression");
  // Arithmetic failures point at the operator, here the ^ in column 4.
  EXPECT_EQ(ErrorOf(vars, "{10^400}"), "template, line 1, column 4: the result is not a finite number");
  EXPECT_EQ(ErrorOf(vars, "{(((1)}"), "template, line 1, column 7: ')' expected at the end");
}

// Hostile expressions: long chains of "^" and of unary signs are read in loops and never
// exhaust the stack; deep nesting of parentheses and calls is refused with a message.
TEST(TemplateVariables, DeepExpressionsNeitherCrashNorHang) {
  TemplateVariables vars;
  // Repeats link n times between first and last: chain("1", "^1", 2) gives "{1^1^1}".
  auto chain = [](const std::string& first, const std::string& link, int n, const std::string& last = "") {
    std::string s = "{" + first;
    for (int i = 0; i < n; ++i) s += link;
    return s + last + "}";
  };
  // Even, so that many minus signs cancel out; the "-+" case adds one more to end at -1.
  constexpr int kLong = 200000;
  struct Case { std::string text, out; };
  const Case values[] = {
      {chain("1", "^1", kLong), "1"},
      {chain("1", "^-1", kLong), "1"},
      {chain("2", "^+1", kLong), "2"},
      {chain("", "-", kLong, "1"), "1"},
      {chain("", "-+", kLong + 1, "1"), "-1"},
      {chain("3", "*-1", kLong), "3"},
  };
  for (const Case& c : values) EXPECT_EQ(vars.ValutaAll(c.text), c.out) << c.text.substr(0, 12);
  // The last case is shallow but overflows: from the right it reaches 2^65536 at the first ^,
  // column 3.
  const Case errors[] = {
      {chain("", "(", kLong, "1"), "expression nested too deeply"},
      {chain("", "sqrt(", kLong, "1"), "expression nested too deeply"},
      {chain("", "(1^", kLong, "1"), "expression nested too deeply"},
      {"{2^2^2^2^2}", "template, line 1, column 3: the result is not a finite number"},
  };
  for (const Case& c : errors) {
    std::string error = ErrorOf(vars, c.text);
    EXPECT_NE(error.find(c.out), std::string::npos) << c.text.substr(0, 12) << ": " << error;
  }
}

TEST(DefaultEnvironment, HandsOutOneVariableSet) {
  DefaultEnvironment env;
  auto a = env.GetObject("NEWVAR");
  auto b = env.GetObject("newvar");
  // The same pointer is required, so a value added through one handle is visible through the
  // other.
  EXPECT_EQ(a.get(), b.get());
  a->Add("Q", "1");
  EXPECT_EQ(b->Var("Q"), "1");
  EXPECT_THROW(env.GetObject("OTHER"), CadError);
}

}  // namespace
}  // namespace vx::host

/*
 * Keeps variables under upper-cased names and expands templates with them in one pass from left to
 * right. ValutaAll copies plain text, writes a lone variable directly and hands other expressions
 * to the evaluator, which reads variables back through Find. Inserted values are not scanned
 * again, so braces in them stand as they are. Errors go through FailAt, which turns an offset into
 * a line and column.
 */
#include "host/variable_set.h"

#include "core/number_text.h"
#include "host/template_library.h"
#include "platform/string_utility.h"

namespace vx::host {

void TemplateVariables::Add(const std::string& name, const std::string& value) {
  values_[UpperName(name)] = Variable::Of(value);
}

std::string TemplateVariables::Var(const std::string& name) {
  const Variable* value = Find(UpperName(name));
  return value ? value->text : std::string();
}

bool TemplateVariables::Has(const std::string& name) const { return Find(UpperName(name)) != nullptr; }

// Expects the name already upper-cased and does no folding itself.
const Variable* TemplateVariables::Find(const std::string& upper_name) const {
  auto it = values_.find(upper_name);
  return it == values_.end() ? nullptr : &it->second;
}

void TemplateVariables::FailAt(const std::string& text, std::size_t offset, const std::string& what) const {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Calling an empty std::function would throw, hence the test.
  std::string name = namer_ ? namer_(text) : std::string();
  std::string where = name.empty() ? "template" : "template " + name;
  Fail(where + ", line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1) +
       ": " + what);
}

std::string TemplateVariables::ValutaAll(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Doubled braces are tested before single ones. With A = 5, "{{{A}}}" gives "{5}": a brace,
    // the value, a brace.
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out.push_back('{');
      ++i;
    } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
      out.push_back('}');
      ++i;
    } else if (c == '}') {
      FailAt(text, i, "'}' without '{' (write '}}' for a brace)");
    } else if (c == '{') {
      std::size_t close = i + 1;
      while (close < text.size() && text[close] != '}' && text[close] != '\r' && text[close] != '\n') ++close;
      // An expression can't run over a line end, so a missing brace is reported at its opening
      // one.
      if (close >= text.size() || text[close] != '}') FailAt(text, i, "'}' expected to close the expression");
      std::string_view expression(text.data() + i + 1, close - i - 1);
      std::string name;
      const Variable* value = nullptr;
      // A lone name that is not a variable goes on to the evaluator, which knows PI.
      if (IsLoneName(expression, &name) && (value = Find(name)) != nullptr) {
        // A text variable, and a blank one, stand as they are.
        const bool blank = value->text.find_first_not_of(" \t") == std::string::npos;
        // An empty text counts as the number 0; without the blank test it would print as 0 instead
        // of nothing.
        out += value->is_number && !blank ? TemplateNumber(value->number) : value->text;
      } else {
        try {
          out += TemplateNumber(EvaluateExpression(expression, *this));
        } catch (const ExpressionError& e) {
          // The evaluator's offset starts after the brace, so i + 1 shifts it into the template.
          FailAt(text, i + 1 + e.offset(), e.what());
        }
      }
      // The loop's own increment then steps past the closing brace.
      i = close;
    } else if (c == '\n' && (out.empty() || out.back() != '\r')) {
      out += "\r\n";  // every line of the result ends in CR LF
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace vx::host

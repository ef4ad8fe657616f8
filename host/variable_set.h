#pragma once
/// \file
/// The default variable set: variables kept as texts (names are not case-sensitive), and the
/// template language of ValutaAll. A template is text in which every {expression} is replaced
/// by its value, written with the number writing rule but without its leading blank; "{{" and
/// "}}" write "{" and "}"; all other text stands as it is. A {NAME} of a variable whose value is
/// no number writes the value as it stands. Lines of the result are separated by CR LF.
/// An unknown variable or a syntax error fails with a message naming the template, the line
/// and the column.
#include <functional>
#include <string>
#include <unordered_map>

#include "host/expression.h"
#include "platform/host.h"

namespace vx::host {

class TemplateVariables final : public VariableSet, private VariableLookup {
 public:
  /// Names a template text in messages; may answer empty.
  using TemplateNamer = std::function<std::string(const std::string& text)>;

  TemplateVariables() = default;
  explicit TemplateVariables(TemplateNamer namer) : namer_(std::move(namer)) {}

  void Add(const std::string& name, const std::string& value) override;
  /// The value; the empty text for a variable that was never defined.
  std::string Var(const std::string& name) override;
  std::string ValutaAll(const std::string& template_text) override;

  bool Has(const std::string& name) const;
  std::size_t size() const { return values_.size(); }

 private:
  const Variable* Find(const std::string& upper_name) const override;
  [[noreturn]] void FailAt(const std::string& text, std::size_t offset, const std::string& what) const;

  std::unordered_map<std::string, Variable> values_;  ///< upper-cased name -> value
  TemplateNamer namer_;
};

}  // namespace vx::host

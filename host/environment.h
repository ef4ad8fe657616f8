#pragma once
/// \file
/// The default host environment: hands out its one variable set for the name "NEWVAR".
#include <memory>

#include "host/template_library.h"
#include "host/variable_set.h"
#include "platform/host.h"

namespace vx::host {

inline constexpr const char* kVariableSetName = "NEWVAR";

class DefaultEnvironment final : public Environment {
 public:
  /// A fresh, empty variable set whose messages name the library's templates.
  explicit DefaultEnvironment(const TemplateLibrary* library = nullptr);

  /// The variable set for "NEWVAR" (any case); fails for every other name.
  std::shared_ptr<VariableSet> GetObject(const std::string& name) override;

  TemplateVariables& Variables() { return *variables_; }

 private:
  std::shared_ptr<TemplateVariables> variables_;
};

}  // namespace vx::host

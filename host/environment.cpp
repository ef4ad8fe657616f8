/*
 * Creates one variable set and hands out that same shared set on each request for its name.
 */
#include "host/environment.h"

#include "core/error.h"

namespace vx::host {

// The naming callback keeps the raw pointer, so the library must outlive the variables.
DefaultEnvironment::DefaultEnvironment(const TemplateLibrary* library)
    : variables_(std::make_shared<TemplateVariables>(
          library ? TemplateVariables::TemplateNamer(
                        [library](const std::string& text) { return library->NameOf(text); })
                  : TemplateVariables::TemplateNamer())) {}

std::shared_ptr<VariableSet> DefaultEnvironment::GetObject(const std::string& name) {
  if (UpperName(name) != kVariableSetName) Fail("the environment has no object named '" + name + "'");
  return variables_;
}

}  // namespace vx::host

#pragma once
/// \file
/// The host's objects that the component only calls. A failing call raises a CadError in the
/// caller; the calling operation's failure style says whether that is skipped or ends it.
/// Adapters (the COM shell, the default host of host/) implement these interfaces.
#include <memory>
#include <string>
#include <variant>

namespace vx {

/// The loader of LoadEntities. Coordinates are 32-bit reals; the arguments that are passed by
/// reference may be written by the loader.
class Loader {
 public:
  virtual ~Loader() = default;
  virtual void Clear() = 0;
  virtual void AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) = 0;
  /// The start angle 0 of the first half of a full circle or ellipse is passed as a 16-bit
  /// integer, every other angle as a 32-bit float.
  using Angle = std::variant<std::int16_t, float>;
  virtual void AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start,
                      float end) = 0;
};

/// The variable set "NEWVAR" of a job.
class VariableSet {
 public:
  virtual ~VariableSet() = default;
  virtual void Add(const std::string& name, const std::string& value) = 0;
  virtual std::string Var(const std::string& name) = 0;
  /// The template with the set's substitutions made: one operation record per CR LF line.
  virtual std::string ValutaAll(const std::string& template_text) = 0;
};

/// The host environment (amb): hands out the variable set for the name "NEWVAR".
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::shared_ptr<VariableSet> GetObject(const std::string& name) = 0;
};

/// The template store (vSag): a template's text, empty when there is no such template.
class TemplateStore {
 public:
  virtual ~TemplateStore() = default;
  virtual std::string Var(const std::string& name) = 0;
};

/// Any other host object that is passed but never called (vTot).
class HostObject {
 public:
  virtual ~HostObject() = default;
};

/// The standard font object: only its size in points is read.
class FontObject {
 public:
  virtual ~FontObject() = default;
  virtual double Size() = 0;
};

}  // namespace vx

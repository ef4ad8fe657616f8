#pragma once
// The host's automation objects seen through the platform/ interfaces: every member is called
// late-bound by name, so any object that answers the names will do (a VB class, a VBScript
// class instance, a C++ IDispatch).
#include <windows.h>
#include <oleauto.h>

#include <memory>

#include "platform/host.h"

namespace vx::com {

// Holds a reference to an IDispatch for the adapter's lifetime.
class DispatchRef {
 public:
  explicit DispatchRef(IDispatch* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  ~DispatchRef() {
    if (object_) object_->Release();
  }
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;
  IDispatch* get() const { return object_; }

 private:
  IDispatch* object_;
};

class DispatchLoader final : public Loader {
 public:
  explicit DispatchLoader(IDispatch* object) : object_(object) {}
  void Clear() override;
  void AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) override;
  void AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start,
              float end) override;

 private:
  DispatchRef object_;
};

class DispatchVariableSet final : public VariableSet {
 public:
  explicit DispatchVariableSet(IDispatch* object) : object_(object) {}
  void Add(const std::string& name, const std::string& value) override;
  std::string Var(const std::string& name) override;
  std::string ValutaAll(const std::string& template_text) override;

 private:
  DispatchRef object_;
};

class DispatchEnvironment final : public Environment {
 public:
  explicit DispatchEnvironment(IDispatch* object) : object_(object) {}
  std::shared_ptr<VariableSet> GetObject(const std::string& name) override;

 private:
  DispatchRef object_;
};

class DispatchTemplateStore final : public TemplateStore {
 public:
  explicit DispatchTemplateStore(IDispatch* object) : object_(object) {}
  std::string Var(const std::string& name) override;

 private:
  DispatchRef object_;
};

class DispatchHostObject final : public HostObject {
 public:
  explicit DispatchHostObject(IDispatch* object) : object_(object) {}

 private:
  DispatchRef object_;
};

// A font object of the host (a standard OLE font): its "Size" in points.
class DispatchFont final : public FontObject {
 public:
  explicit DispatchFont(IDispatch* object) : object_(object) {}
  double Size() override;
  IDispatch* Dispatch() const { return object_.get(); }

 private:
  DispatchRef object_;
};

// A standard OLE font object of the given size in points, handed to the host for a font the
// component chose itself (the export window's). The caller owns the reference.
IDispatch* MakeOleFont(double points);

}  // namespace vx::com

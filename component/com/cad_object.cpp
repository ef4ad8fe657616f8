#include "component/com/cad_object.h"

#include <atomic>
#include <memory>
#include <string>

#include "component/cad.h"
#include "component/com/bound_arguments.h"
#include "component/com/bstr_text.h"
#include "component/com/com_errors.h"
#include "component/com/com_module.h"
#include "component/com/dwg_version_setting.h"
#include "component/com/host_adapters.h"
#include "component/com/real_arrays.h"
#include "component/com/type_library.h"

namespace vx::com {
namespace {

// VARIANT_TRUE is -1, all bits set. A plain cast would turn true into 1, whose bitwise Not in a
// Basic host is -2 and still counts as true.
constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A host's text written back into its by-reference BSTR when the call changed it.
void WriteBack(BSTR* target, const std::string& before, const std::string& after) {
  // Unchanged text leaves the host's BSTR alone, including a null one, which reads as the empty
  // string.
  if (after == before) return;
  // The new string is allocated first: if ToBstr raises, the target still holds its old string.
  BSTR replacement = ToBstr(after);
  SysFreeString(*target);
  *target = replacement;
}

template <class Adapter>
std::unique_ptr<Adapter> Wrap(IDispatch** object) {
  // A missing reference and a reference to Nothing both give a null adapter, which the callers
  // pass on to cad_ as a null pointer.
  if (!object || !*object) return nullptr;
  return std::make_unique<Adapter>(*object);
}

class CadObject final : public _cad, public ISupportErrorInfo {
 public:
  // Takes over the caller's reference to each type info without AddRef; the destructor gives both
  // back.
  CadObject(ITypeInfo* dispatch_info, ITypeInfo* type_info)
      : dispatch_info_(dispatch_info), type_info_(type_info) {
    ObjectCreated();
  }
  ~CadObject() {
    dispatch_info_->Release();
    type_info_->Release();
    ObjectDestroyed();
  }
  CadObject(const CadObject&) = delete;
  CadObject& operator=(const CadObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Both bases derive from IUnknown, so the cast has to name one of them. IUnknown is answered
    // with the _cad part each time, which gives the object the single identity COM requires.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__cad) {
      *object = static_cast<_cad*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    // S_OK tells the host that error info left by a failed _cad call may be read as belonging to
    // that call.
    return iid == IID__cad ? S_OK : S_FALSE;
  }

  // IDispatch, through the type library.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    dispatch_info_->AddRef();
    *info = dispatch_info_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // Names resolve against the same type info that Invoke uses, so the ids returned here are the
    // ones Bind looks up.
    return DispGetIDsOfNames(type_info_, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* bad_argument) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return DispInvoke(static_cast<_cad*>(this), type_info_, id, flags, params, result,
                                   exception, bad_argument);
    // Owns the temporaries that the rewritten arguments point to, and must stay in scope until
    // DispInvoke returns.
    BoundArguments bound;
    const HRESULT hr = bound.Bind(type_info_, id, *params, bad_argument);
    if (FAILED(hr)) return hr;
    return DispInvoke(static_cast<_cad*>(this), type_info_, id, flags, bound.Params(), result,
                      exception, bad_argument);
  }

  // _cad
  HRESULT STDMETHODCALLTYPE Init(BSTR filename, float Fattore, VARIANT_BOOL* result) override {
    return Returning(result, [&] {
      ApplyDwgVersionSetting(cad_);
      return cad_.Init(FromBstr(filename), Fattore);
    });
  }

  HRESULT STDMETHODCALLTYPE LoadEntities(BSTR filename, IDispatch** loader,
                                         VARIANT_BOOL* result) override {
    return Returning(result, [&] {
      // Lives to the end of the lambda and so outlasts the call that receives its raw pointer.
      auto adapter = Wrap<DispatchLoader>(loader);
      return cad_.LoadEntities(FromBstr(filename), adapter.get());
    });
  }

  HRESULT STDMETHODCALLTYPE Save(BSTR* filename, VARIANT_BOOL* result) override {
    return Returning(result, [&] {
      const std::string before = filename ? FromBstr(*filename) : std::string();
      std::string name = before;
      ApplyDwgVersionSetting(cad_);
      const bool saved = cad_.Save(name);
      if (filename) WriteBack(filename, before, name);
      return saved;
    });
  }

  HRESULT STDMETHODCALLTYPE Termina() override {
    return AtTheEdge([&] { cad_.Termina(); });
  }

  HRESULT STDMETHODCALLTYPE DrawPolygon(SAFEARRAY** pts, LONG Color, LONG stile,
                                        LONG penW) override {
    return AtTheEdge([&] { cad_.DrawPolygon(ReadRealArray(pts ? *pts : nullptr), Color, stile, penW); });
  }

  HRESULT STDMETHODCALLTYPE FillPolygon(SAFEARRAY** pts, LONG Color, LONG stile) override {
    return AtTheEdge([&] { cad_.FillPolygon(ReadRealArray(pts ? *pts : nullptr), Color, stile); });
  }

  HRESULT STDMETHODCALLTYPE DrawLine(double X, double Y, double x2, double y2, LONG Color,
                                     LONG penStyle, LONG penW) override {
    return AtTheEdge([&] { cad_.DrawLine(X, Y, x2, y2, Color, penStyle, penW); });
  }

  HRESULT STDMETHODCALLTYPE SetCurrentLayer(BSTR* layname, VARIANT_BOOL* result) override {
    return Returning(result, [&] {
      const std::string before = layname ? FromBstr(*layname) : std::string();
      std::string name = before;
      const bool done = cad_.SetCurrentLayer(name);
      if (layname) WriteBack(layname, before, name);
      return done;
    });
  }

  HRESULT STDMETHODCALLTYPE FillRectangle(double X, double Y, double w, double H, LONG Color,
                                          float angle, LONG* result) override {
    // Does for a LONG what Returning does for booleans: the pointer is checked before anything is
    // drawn, and the result stays 0 when the call fails.
    if (!result) return E_POINTER;
    *result = 0;
    return AtTheEdge([&] { *result = cad_.FillRectangle(X, Y, w, H, Color, angle); });
  }

  HRESULT STDMETHODCALLTYPE DrawRectangle(double X, double Y, double w, double H, LONG Color,
                                          LONG penStyle, LONG penW) override {
    return AtTheEdge([&] { cad_.DrawRectangle(X, Y, w, H, Color, penStyle, penW); });
  }

  HRESULT STDMETHODCALLTYPE DrawEllipse(double X, double Y, double w, double H, LONG Color,
                                        LONG penStyle, LONG penW) override {
    return AtTheEdge([&] { cad_.DrawEllipse(X, Y, w, H, Color, penStyle, penW); });
  }

  HRESULT STDMETHODCALLTYPE DrawString2(BSTR text, double X, double Y, double FSIZE, double angle,
                                        LONG Color) override {
    return AtTheEdge([&] { cad_.DrawString2(FromBstr(text), X, Y, FSIZE, angle, Color); });
  }

  HRESULT STDMETHODCALLTYPE DrawString(BSTR text, double X, double Y, IDispatch** Fnt,
                                       double angle, LONG Color) override {
    return AtTheEdge([&] {
      std::shared_ptr<FontObject> font;
      if (Fnt && *Fnt) font = std::make_shared<DispatchFont>(*Fnt);
      // Kept for comparison only and not dereferenced: a different pointer after the call means
      // cad_ replaced the font.
      const FontObject* passed = font.get();
      cad_.DrawString(FromBstr(text), X, Y, font, angle, Color);
      if (!Fnt || font.get() == passed) return;
      // The call chose another font (the export window's when none was passed): the host's
      // variable receives it as a standard font object.
      IDispatch* replacement = nullptr;
      if (auto* host_font = dynamic_cast<DispatchFont*>(font.get())) {
        // The adapter's pointer is borrowed here, while the host's variable needs a reference of
        // its own.
        replacement = host_font->Dispatch();
        if (replacement) replacement->AddRef();
      } else if (font) {
        // Of a font that is not a host object, only the size is carried over into the new object.
        replacement = MakeOleFont(font->Size());
      }
      // The old reference is released after the new one is secured, so a failure in MakeOleFont
      // leaves the variable as it was, and an object common to both survives.
      if (*Fnt) (*Fnt)->Release();
      *Fnt = replacement;
    });
  }

  HRESULT STDMETHODCALLTYPE DrawPie(double X, double Y, double r, double startAngle,
                                    double endAngle, LONG Color, LONG penW) override {
    return AtTheEdge([&] { cad_.DrawPie(X, Y, r, startAngle, endAngle, Color, penW); });
  }

  HRESULT STDMETHODCALLTYPE DrawArc(double X, double Y, double r, double startAngle,
                                    double endAngle, LONG Color, LONG penStyle,
                                    LONG penW) override {
    return AtTheEdge([&] { cad_.DrawArc(X, Y, r, startAngle, endAngle, Color, penStyle, penW); });
  }

  HRESULT STDMETHODCALLTYPE ElaboraJob(VARIANT_BOOL Preview, BSTR Dati, BSTR fileSave,
                                       IDispatch** vTot, IDispatch** vSag,
                                       IDispatch** amb) override {
    return AtTheEdge([&] {
      auto total = Wrap<DispatchHostObject>(vTot);
      auto store = Wrap<DispatchTemplateStore>(vSag);
      auto environment = Wrap<DispatchEnvironment>(amb);
      ApplyDwgVersionSetting(cad_);
      cad_.ElaboraJob(Preview != VARIANT_FALSE, FromBstr(Dati), FromBstr(fileSave), total.get(),
                      store.get(), environment.get());
    });
  }

 private:
  // A method with a boolean result: false unless the call completes.
  template <class F>
  static HRESULT Returning(VARIANT_BOOL* result, F&& body) {
    // Checked first, so a null result pointer stops the call before body runs. Because false is
    // stored ahead of the call, an exception in body still leaves a defined value.
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return AtTheEdge([&] { *result = ToVariantBool(body()); });
  }

  std::atomic<ULONG> references_{1};
  ITypeInfo* dispatch_info_;  // the dispatch part, for hosts that read the type
  ITypeInfo* type_info_;      // the vtable part, for names, arguments and calls
  // Held by value: the layer name, scale and initialized flag belong to this one COM object and
  // end with it.
  vx::cad cad_;
};

}  // namespace

HRESULT CreateCadObject(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ITypeInfo* dispatch_part = nullptr;
  ITypeInfo* vtable_part = nullptr;
  // On success both references belong to this function until a CadObject takes them over.
  const HRESULT loaded = LoadCadTypeInfo(&dispatch_part, &vtable_part);
  if (FAILED(loaded)) return loaded;
  CadObject* created = nullptr;
  try {
    created = new CadObject(dispatch_part, vtable_part);
  } catch (...) {
    // No destructor runs for an object whose construction failed, so the references are released
    // here.
    dispatch_part->Release();
    vtable_part->Release();
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = created->QueryInterface(iid, object);
  // The object starts with a count of 1. A successful query makes it 2 and this Release leaves the
  // host's 1; a refused iid leaves 0, which destroys the object.
  created->Release();
  return hr;
}

}  // namespace vx::com

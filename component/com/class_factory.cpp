/*
 * Hands out the factory through which COM creates cad objects. A host obtains it from
 * GetCadClassFactory and calls CreateInstance, which passes the request to CreateCadObject. The
 * factory counts itself as a live object and LockServer changes the module's lock count, so either
 * one holds off CanUnload.
 */
#include "component/com/class_factory.h"

#include <atomic>
#include <new>

#include "component/com/cad_object.h"
#include "component/com/com_module.h"

namespace vx::com {
namespace {

class CadFactory final : public IClassFactory {
 public:
  CadFactory() { ObjectCreated(); }
  ~CadFactory() { ObjectDestroyed(); }
  CadFactory(const CadFactory&) = delete;
  CadFactory& operator=(const CadFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateCadObject(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // The qualified name reaches the module function; a bare LockServer would find this method and
    // call itself.
    vx::com::LockServer(lock != FALSE);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace

HRESULT GetCadClassFactory(REFIID iid, void** factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  auto* created = new (std::nothrow) CadFactory();
  if (!created) return E_OUTOFMEMORY;
  const HRESULT hr = created->QueryInterface(iid, factory);
  // Drops the creator's reference: from 2 to 1 after a successful query, from 1 to 0, which
  // deletes the factory, after a refused one.
  created->Release();
  return hr;
}

}  // namespace vx::com

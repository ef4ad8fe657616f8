/*
 * Loads the type library out of the DLL's own file and takes both halves of the dual interface's
 * description from it.
 */
#include "component/com/type_library.h"

#include "component/com/com_module.h"
#include "vextrane_h.h"

namespace vx::com {

HRESULT LoadModuleTypeLib(ITypeLib** library) {
  if (!library) return E_POINTER;
  *library = nullptr;
  const std::wstring path = ModulePath();
  if (path.empty()) return E_FAIL;
  // REGKIND_NONE keeps loading from writing to the registry.
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT LoadCadTypeInfo(ITypeInfo** dispatch_part, ITypeInfo** vtable_part) {
  if (!dispatch_part || !vtable_part) return E_POINTER;
  *dispatch_part = *vtable_part = nullptr;
  ITypeLib* library = nullptr;
  HRESULT hr = LoadModuleTypeLib(&library);
  if (FAILED(hr)) return hr;
  ITypeInfo* dispatch = nullptr;
  hr = library->GetTypeInfoOfGuid(IID__cad, &dispatch);
  // The type info keeps its containing library alive, so this reference can go.
  library->Release();
  if (FAILED(hr)) return hr;
  HREFTYPE ref = 0;
  ITypeInfo* vtable = nullptr;
  // For a dual interface, index -1 asks the dispatch description for its vtable counterpart.
  hr = dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
  if (SUCCEEDED(hr)) hr = dispatch->GetRefTypeInfo(ref, &vtable);
  if (FAILED(hr)) {
    dispatch->Release();
    return hr;
  }
  *dispatch_part = dispatch;
  *vtable_part = vtable;
  return S_OK;
}

}  // namespace vx::com

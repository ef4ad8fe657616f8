#include "component/com/type_library.h"

#include "component/com/com_module.h"
#include "vextrane_h.h"

namespace vx::com {

HRESULT LoadModuleTypeLib(ITypeLib** library) {
  if (!library) return E_POINTER;
  *library = nullptr;
  const std::wstring path = ModulePath();
  if (path.empty()) return E_FAIL;
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT LoadCadTypeInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  ITypeLib* library = nullptr;
  HRESULT hr = LoadModuleTypeLib(&library);
  if (FAILED(hr)) return hr;
  ITypeInfo* found = nullptr;
  hr = library->GetTypeInfoOfGuid(IID__cad, &found);
  library->Release();
  if (FAILED(hr)) return hr;
  // A dual interface is found as its dispatch part; calls go through its vtable part.
  HREFTYPE vtable_part = 0;
  ITypeInfo* interface_info = nullptr;
  if (SUCCEEDED(found->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable_part)) &&
      SUCCEEDED(found->GetRefTypeInfo(vtable_part, &interface_info))) {
    found->Release();
    found = interface_info;
  }
  *info = found;
  return S_OK;
}

}  // namespace vx::com

#pragma once
// The type library embedded in the DLL (resource TYPELIB 1) and the type info of _cad.
#include <windows.h>
#include <oleauto.h>

namespace vx::com {

// The embedded type library, loaded without registering it. The caller owns the reference.
HRESULT LoadModuleTypeLib(ITypeLib** library);
// The type info of the dual interface _cad: its dispatch part (what IDispatch::GetTypeInfo
// hands out) and its vtable part (through which DispInvoke calls). The caller owns both.
HRESULT LoadCadTypeInfo(ITypeInfo** dispatch_part, ITypeInfo** vtable_part);

}  // namespace vx::com

#pragma once
// The type library embedded in the DLL (resource TYPELIB 1) and the type info of _cad.
#include <windows.h>
#include <oleauto.h>

namespace vx::com {

// The embedded type library, loaded without registering it. The caller owns the reference.
HRESULT LoadModuleTypeLib(ITypeLib** library);
// The type info of interface _cad. The caller owns the reference.
HRESULT LoadCadTypeInfo(ITypeInfo** info);

}  // namespace vx::com

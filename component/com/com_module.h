#pragma once
// The DLL as a COM module: its instance handle, and the count of live objects and server
// locks that DllCanUnloadNow reports on.
#include <windows.h>

#include <string>

namespace vx::com {

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE module);
// The full path of the DLL.
std::wstring ModulePath();

void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
// No objects, no locks and no export window left.
bool CanUnload();

}  // namespace vx::com

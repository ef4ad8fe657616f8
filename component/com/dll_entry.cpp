// The DLL's entry points: the four standard ones of an in-process server, and DllInstall for
// a registration per user ("regsvr32 /n /i:user Vextrane.dll").
#include <windows.h>
#include <olectl.h>

#include <cwctype>
#include <string>

#include "component/com/class_factory.h"
#include "component/com/com_module.h"
#include "component/com/registration.h"
#include "vextrane_h.h"
#include "window/win32/win32_toolkit.h"

namespace {

bool AsksForUser(LPCWSTR command_line) {
  if (!command_line) return false;
  std::wstring text(command_line);
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text == L"user";
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      vx::com::SetModuleInstance(module);
      vx::win32::InstallToolkit(module);
      break;
    case DLL_PROCESS_DETACH:
      // At process exit (reserved set) the windows are gone with their threads.
      if (!reserved) vx::win32::UninstallToolkit();
      break;
    default:
      break;
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  if (clsid != CLSID_cad) return CLASS_E_CLASSNOTAVAILABLE;
  return vx::com::GetCadClassFactory(iid, factory);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return vx::com::CanUnload() ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return vx::com::RegisterServer(vx::com::Scope::Machine);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return vx::com::UnregisterServer(vx::com::Scope::Machine);
}

extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR command_line) {
  const auto scope = AsksForUser(command_line) ? vx::com::Scope::User : vx::com::Scope::Machine;
  return install ? vx::com::RegisterServer(scope) : vx::com::UnregisterServer(scope);
}

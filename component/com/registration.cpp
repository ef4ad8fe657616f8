/*
 * Writes and removes the registry entries through which COM finds the DLL, its class and its type
 * library. RegisterServer takes the DLL's own path, builds the full table with Entries and writes
 * it row by row, calling UnregisterServer if a row fails. UnregisterServer works by whole key
 * trees instead of rows, so a new entry outside those trees needs its own deletion. Removal runs
 * from what belongs to this bitness alone to what both share, and the later steps depend on what
 * the earlier ones left.
 */
#include "component/com/registration.h"

#include <olectl.h>

#include <string>
#include <vector>

#include "component/com/com_module.h"

namespace vx::com {
namespace {

constexpr const wchar_t* kProgId = L"Vextrane.cad";
// Has to stay equal to CLSID_cad: COM hands the registered value to DllGetClassObject, which turns
// down any other class.
constexpr const wchar_t* kClsid = L"{75CAC68A-B502-422C-87B8-F443D73847B4}";
constexpr const wchar_t* kIid = L"{FB4F8DE5-2FBE-4A22-B2C5-5176B97BED38}";
constexpr const wchar_t* kLibid = L"{6057E0F5-04B5-4D4F-A357-31A977916169}";
constexpr const wchar_t* kLibraryVersion = L"1.0";
constexpr const wchar_t* kLibraryName = L"Vextrane";
constexpr const wchar_t* kInterfaceName = L"_cad";
// Lets COM create an object directly in the single-threaded apartment that asks for it. Without
// this value COM would put the objects into the process's main apartment.
constexpr const wchar_t* kThreadingModel = L"Apartment";
// The standard marshaler of automation interfaces (PSOAInterface).
constexpr const wchar_t* kAutomationMarshaler = L"{00020424-0000-0000-C000-000000000046}";
#ifdef _WIN64
constexpr const wchar_t* kPlatform = L"win64";
// Names the registry view of the opposite bitness, so a 64-bit build looks into the 32-bit view
// and the other way round.
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr const wchar_t* kPlatform = L"win32";
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

// One registry value under Software\Classes: key, value name (empty: the default value), data.
struct Entry {
  std::wstring key, name, data;
};

std::wstring ClsidKey() { return std::wstring(L"CLSID\\") + kClsid; }
std::wstring InterfaceKey() { return std::wstring(L"Interface\\") + kIid; }
std::wstring LibraryKey() { return std::wstring(L"TypeLib\\") + kLibid; }
std::wstring LibraryVersionKey() { return LibraryKey() + L"\\" + kLibraryVersion; }

std::wstring Folder(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  // C:\App\x.dll gives C:\App; a path without a separator gives an empty text.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::vector<Entry> Entries(const std::wstring& dll) {
  const std::wstring clsid = ClsidKey(), iid = InterfaceKey(), lib = LibraryVersionKey();
  return {
      {kProgId, L"", kProgId},
      {std::wstring(kProgId) + L"\\CLSID", L"", kClsid},
      {clsid, L"", kProgId},
      {clsid + L"\\InprocServer32", L"", dll},
      {clsid + L"\\InprocServer32", L"ThreadingModel", kThreadingModel},
      {clsid + L"\\ProgID", L"", kProgId},
      {clsid + L"\\TypeLib", L"", kLibid},
      {clsid + L"\\VERSION", L"", kLibraryVersion},
      {iid, L"", kInterfaceName},
      {iid + L"\\ProxyStubClsid", L"", kAutomationMarshaler},
      {iid + L"\\ProxyStubClsid32", L"", kAutomationMarshaler},
      {iid + L"\\TypeLib", L"", kLibid},
      {iid + L"\\TypeLib", L"Version", kLibraryVersion},
      {lib, L"", kLibraryName},
      {lib + L"\\FLAGS", L"", L"0"},
      {lib + L"\\HELPDIR", L"", Folder(dll)},
      {lib + L"\\0\\" + kPlatform, L"", dll},
  };
}

HKEY RootOf(Scope scope) { return scope == Scope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Software\Classes of the scope, opened for writing and deleting.
class ClassesRoot {
 public:
  explicit ClassesRoot(Scope scope) {
    // Creates the key if it is absent and opens it otherwise. DELETE is requested because the same
    // handle serves the removal of trees.
    status_ = RegCreateKeyExW(RootOf(scope), L"Software\\Classes", 0, nullptr, 0,
                              KEY_READ | KEY_WRITE | DELETE, nullptr, &key_, nullptr);
  }
  ~ClassesRoot() {
    if (key_) RegCloseKey(key_);
  }
  ClassesRoot(const ClassesRoot&) = delete;
  ClassesRoot& operator=(const ClassesRoot&) = delete;
  bool Ok() const { return status_ == ERROR_SUCCESS; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG status_ = ERROR_SUCCESS;
};

bool Write(HKEY classes, const Entry& e) {
  HKEY key = nullptr;
  // Creates missing parent keys on the way, so the order of the entries does not matter for nested
  // keys.
  if (RegCreateKeyExW(classes, e.key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size is in bytes and includes the terminating null: "1.0" takes (3 + 1) * 2 = 8 bytes.
  const auto bytes = static_cast<DWORD>((e.data.size() + 1) * sizeof(wchar_t));
  const LONG status = RegSetValueExW(key, e.name.empty() ? nullptr : e.name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(e.data.c_str()), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Whether a key exists under Software\Classes in the other bitness's view of the registry.
bool ExistsInOtherView(Scope scope, const std::wstring& path) {
  HKEY key = nullptr;
  const std::wstring full = L"Software\\Classes\\" + path;
  if (RegOpenKeyExW(RootOf(scope), full.c_str(), 0, KEY_READ | kOtherView, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

bool HasSubkeys(HKEY classes, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(classes, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // Stays 0 if the query fails, so such a key counts as having no subkeys.
  DWORD subkeys = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return subkeys > 0;
}

// Removes the key itself along with everything below it. The status is ignored, so a key that is
// already gone does not stop the removal of the rest.
void DeleteTree(HKEY classes, const std::wstring& path) { RegDeleteTreeW(classes, path.c_str()); }

}  // namespace

HRESULT RegisterServer(Scope scope) {
  const std::wstring dll = ModulePath();
  // Checked before anything is written, since the entries would otherwise point COM to an empty
  // path.
  if (dll.empty()) return SELFREG_E_CLASS;
  ClassesRoot classes(scope);
  if (!classes.Ok()) return SELFREG_E_CLASS;
  for (const Entry& e : Entries(dll)) {
    if (!Write(classes.get(), e)) {
      UnregisterServer(scope);
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT UnregisterServer(Scope scope) {
  ClassesRoot classes(scope);
  if (!classes.Ok()) return S_OK;  // nothing of ours can be there
  DeleteTree(classes.get(), ClsidKey());
  DeleteTree(classes.get(), InterfaceKey());
  // Only this bitness's platform key goes here; a win32 and a win64 key can stand side by side
  // under the same version.
  DeleteTree(classes.get(), LibraryVersionKey() + L"\\0\\" + kPlatform);

  // What both bitnesses share stays while the other one's class is still registered.
  const bool other_registered = ExistsInOtherView(scope, ClsidKey() + L"\\InprocServer32");
  if (!other_registered) {
    DeleteTree(classes.get(), kProgId);
    // This bitness's platform key was deleted above, so a subkey found here belongs to another
    // platform, and the library stays registered for it.
    if (!HasSubkeys(classes.get(), LibraryVersionKey() + L"\\0")) DeleteTree(classes.get(), LibraryKey());
  }
  return S_OK;
}

}  // namespace vx::com

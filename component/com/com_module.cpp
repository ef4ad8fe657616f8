#include "component/com/com_module.h"

#include <atomic>

#include "window/win32/win32_toolkit.h"

namespace vx::com {
namespace {

std::atomic<HINSTANCE> module_instance{nullptr};
std::atomic<long> live_objects{0};
std::atomic<long> server_locks{0};

}  // namespace

HINSTANCE ModuleInstance() { return module_instance.load(); }
void SetModuleInstance(HINSTANCE module) { module_instance.store(module); }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(ModuleInstance(), path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ObjectCreated() { ++live_objects; }
void ObjectDestroyed() { --live_objects; }
void LockServer(bool lock) { lock ? ++server_locks : --server_locks; }
// An export window outlives the objects (it holds the thread's drawing until the thread ends)
// and its window procedure is in this DLL: the DLL stays while any window exists.
bool CanUnload() {
  return live_objects.load() == 0 && server_locks.load() == 0 && win32::LiveWindowCount() == 0;
}

}  // namespace vx::com

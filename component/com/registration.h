#pragma once
// Registration of the class, its ProgID, the interface and the type library under
// Software\Classes of the machine or of the current user.
#include <windows.h>

namespace vx::com {

enum class Scope { Machine, User };

HRESULT RegisterServer(Scope scope);
// Removes every key of ours; the keys that 32- and 64-bit registrations share (the ProgID and
// the type library's version key) stay while the other bitness is still registered.
HRESULT UnregisterServer(Scope scope);

}  // namespace vx::com

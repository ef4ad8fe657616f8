#pragma once
// The class factory of the class cad.
#include <windows.h>
#include <unknwn.h>

namespace vx::com {

// The factory, queried for `iid`.
HRESULT GetCadClassFactory(REFIID iid, void** factory);

}  // namespace vx::com

#pragma once
// The COM class cad: the interface _cad over the portable class vx::cad. A thin shell: it
// converts the host's values, wraps the host's objects, forwards, and stops every exception.
#include <windows.h>
#include <oleauto.h>

#include "vextrane_h.h"

namespace vx::com {

// Creates a new object and queries it for `iid`.
HRESULT CreateCadObject(REFIID iid, void** object);

}  // namespace vx::com

// The one definition of the library's, class's and interface's GUIDs, and of IDispatchEx's,
// which the MinGW import libraries lack.
#include <windows.h>
#include <initguid.h>

#include <dispex.h>

#include "vextrane_h.h"

#pragma once
// Host arrays of reals: a SAFEARRAY of doubles as the portable class reads it, and the
// conversion that lets scripting hosts (whose arrays hold VARIANTs) pass their arrays where
// an array of doubles is declared.
#include <windows.h>
#include <oleauto.h>

#include "platform/values.h"

namespace vx::com {

// The array as the host passed it: lower bound, dimensions, elements in storage order. A
// null array is an unallocated one. Raises CadError on an array that does not hold doubles.
RealArray ReadRealArray(SAFEARRAY* array);

// An array of doubles made from a VARIANT that holds an array of other numbers or of
// VARIANTs of numbers (directly or by reference), with the same bounds. Null when the VARIANT
// holds no such array; raises CadError ("Type mismatch") when an element is no number.
SAFEARRAY* ConvertToRealArray(const VARIANT& value);

}  // namespace vx::com

#pragma once
// Late-bound calls of a host object's members by name (IDispatch::GetIDsOfNames, then
// Invoke), with the host's failures raised as the component's error.
#include <windows.h>
#include <oleauto.h>

#include <span>
#include <string>

namespace vx::com {

// A VARIANT that clears itself.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// Calls member `name` of `object` with `args` in the order the member declares them (by
// reference where an argument holds VT_BYREF) and returns its result in `result` (may be
// null). `kind` is DISPATCH_METHOD, DISPATCH_PROPERTYGET or both. Raises CadError: "Object
// variable not set" for a null object, "Object doesn't support this property or method" for
// a missing member, the host's own description (or the HRESULT) for a raised error.
void CallByName(IDispatch* object, const wchar_t* name, WORD kind, std::span<VARIANT> args,
                VARIANT* result);

// A result as the component reads it; raise "Type mismatch" (or "Invalid use of Null").
std::string ResultText(const VARIANT& result);
double ResultNumber(const VARIANT& result);

}  // namespace vx::com

/*
 * Calls a member of a host object by name and converts its result. CallByName resolves the name to
 * an id, invokes it and raises through Fail on any failure, so a caller that gets control back has
 * a completed call; ResultText and ResultNumber can then read the VARIANT. The fixed error phrases
 * match the table behind ErrorCodeOf, which gives them their automation error number on the way
 * back to the host.
 */
#include "component/com/dispatch_call.h"

#include <dispex.h>

#include <cstdio>
#include <string>
#include <vector>

#include "component/com/bstr_text.h"
#include "core/error.h"
#include "window/win32/wide_text.h"

namespace vx::com {
namespace {

constexpr const char* kNoSuchMember = "Object doesn't support this property or method";
constexpr const char* kInvalidUseOfNull = "Invalid use of Null";
constexpr const char* kTypeMismatch = "Type mismatch";

std::string HresultText(HRESULT hr) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// The host's description of a raised error, or a text naming the member and the HRESULT.
std::string FailureText(const wchar_t* name, HRESULT hr, EXCEPINFO& info) {
  // A server may put off filling in the details, so this has to run before the description is
  // read.
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  std::string text;
  if (hr == DISP_E_EXCEPTION && info.bstrDescription && SysStringLen(info.bstrDescription) > 0) {
    text = FromBstr(info.bstrDescription);
  } else {
    // For example, 0x80020003 from member Foo gives "Automation error 0x80020003 in Foo". With
    // DISP_E_EXCEPTION a nonzero scode is shown instead, as the more specific code.
    text = "Automation error " + HresultText(hr == DISP_E_EXCEPTION && info.scode ? info.scode : hr) +
           " in " + win32::Narrow(name);
  }
  // The strings in EXCEPINFO belong to the caller of Invoke; SysFreeString accepts null for those
  // left unset.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return text;
}

}  // namespace

void CallByName(IDispatch* object, const wchar_t* name, WORD kind, std::span<VARIANT> args,
                VARIANT* result) {
  if (!object) Fail(kNoObject);
  // Script objects answer names through IDispatchEx (some hosts only there); other objects
  // through GetIDsOfNames.
  IDispatchEx* script_object = nullptr;
  // The HRESULT is not needed: script_object stays null when the interface is not supported, and
  // the code below tests that.
  object->QueryInterface(IID_IDispatchEx, reinterpret_cast<void**>(&script_object));
  DISPID id = DISPID_UNKNOWN;
  HRESULT found = E_FAIL;
  if (script_object) {
    BSTR member = SysAllocString(name);
    found = script_object->GetDispID(member, fdexNameCaseInsensitive, &id);
    SysFreeString(member);
  }
  if (FAILED(found)) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  }
  if (FAILED(found)) {
    if (script_object) script_object->Release();
    Fail(std::string(kNoSuchMember) + " (" + win32::Narrow(name) + ")");
  }
  // Invoke takes its arguments last first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // Arguments (a, b, c) go out as (c, b, a). The entries are bitwise copies, so their strings and
  // objects still belong to args.
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO info{};
  UINT bad_argument = 0;
  const HRESULT hr =
      script_object
          ? script_object->InvokeEx(id, LOCALE_USER_DEFAULT, kind, &params, result, &info, nullptr)
          : object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, &info,
                           &bad_argument);
  // Released before Fail, which leaves the function by an exception.
  if (script_object) script_object->Release();
  if (FAILED(hr)) Fail(FailureText(name, hr, info));
}

std::string ResultText(const VARIANT& result) {
  // Tested ahead of the conversion so that Null is reported as error 94 and not as 13, the type
  // mismatch.
  if (result.vt == VT_NULL) Fail(kInvalidUseOfNull);
  Variant text;
  if (FAILED(VariantChangeType(&text.v, const_cast<VARIANT*>(&result), 0, VT_BSTR))) Fail(kTypeMismatch);
  return FromBstr(text.v.bstrVal);
}

double ResultNumber(const VARIANT& result) {
  if (result.vt == VT_NULL) Fail(kInvalidUseOfNull);
  Variant number;
  if (FAILED(VariantChangeType(&number.v, const_cast<VARIANT*>(&result), 0, VT_R8))) Fail(kTypeMismatch);
  return number.v.dblVal;
}

}  // namespace vx::com

#pragma once
// Failures at the edge of the COM object: every exception stops here and becomes a failed
// HRESULT with a description the host reads through IErrorInfo.
#include <windows.h>
#include <oleauto.h>

#include <string>

namespace vx::com {

// The HRESULT for a failure with the component's error text: the automation error of the
// same name where there is one (as a VB error number in FACILITY_CONTROL), E_FAIL otherwise.
HRESULT ErrorCodeOf(const std::string& description);

// Sets the thread's error info for interface _cad and returns the failure's HRESULT.
HRESULT ReportFailure(HRESULT code, const std::string& description);

// Inside a catch block: reports the exception being handled.
HRESULT ReportCurrentException();

// Runs a method body; any exception becomes a reported failure.
template <class F>
HRESULT AtTheEdge(F&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    return ReportCurrentException();
  }
}

}  // namespace vx::com

/*
 * Turns a caught exception into an HRESULT plus a description in the thread's error info.
 * AtTheEdge calls ReportCurrentException, which rethrows to learn the type; ErrorCodeOf maps a
 * CadError's text to a code, and ReportFailure stores the text and returns the code.
 */
#include "component/com/com_errors.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "component/com/bstr_text.h"
#include "core/error.h"
#include "vextrane_h.h"

namespace vx::com {
namespace {

// The component's error texts and the automation error numbers hosts know them by.
struct KnownError {
  std::string_view text;
  WORD number;
};
constexpr KnownError kKnownErrors[] = {
    {kInvalidCall, 5},   {kOverflow, 6},   {"Out of memory", 7}, {kOutOfRange, 9},
    {kDivisionByZero, 11}, {"Type mismatch", 13}, {kNoObject, 91}, {"Invalid use of Null", 94},
    {"Invalid property value", 380}, {"Object required", 424},
    {"Object doesn't support this property or method", 438},
};

constexpr const wchar_t* kSource = L"Vextrane.cad";

}  // namespace

HRESULT ErrorCodeOf(const std::string& description) {
  for (const KnownError& e : kKnownErrors) {
    // Matching the start is enough, so details may follow the known text: "Object doesn't support
    // this property or method (Foo)" gives number 438 and thus 0x800A01B6.
    if (std::string_view(description).substr(0, e.text.size()) == e.text) {
      return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, e.number);
    }
  }
  return E_FAIL;
}

HRESULT ReportFailure(HRESULT code, const std::string& description) {
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create))) {
    BSTR text = nullptr;
    try {
      // If this allocation fails, text stays null and the failure is still reported, without a
      // description.
      text = ToBstr(description);
    } catch (...) {
    }
    create->SetGUID(IID__cad);
    create->SetSource(const_cast<LPOLESTR>(kSource));
    create->SetDescription(text);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      SetErrorInfo(0, info);
      info->Release();
    }
    SysFreeString(text);
    create->Release();
  }
  return code;
}

HRESULT ReportCurrentException() {
  try {
    throw;
  } catch (const CadError& e) {
    return ReportFailure(ErrorCodeOf(e.what()), e.what());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler has to come before the general
    // one.
    return ReportFailure(E_OUTOFMEMORY, "Out of memory");
  } catch (const std::exception& e) {
    return ReportFailure(E_FAIL, e.what());
  } catch (...) {
    return ReportFailure(E_UNEXPECTED, "Unexpected failure");
  }
}

}  // namespace vx::com

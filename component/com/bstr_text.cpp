/*
 * Converts by explicit length, SysStringLen one way and the wide string's size the other, rather
 * than by searching for a terminating null.
 */
#include "component/com/bstr_text.h"

#include "core/error.h"
#include "window/win32/wide_text.h"

namespace vx::com {

std::string FromBstr(BSTR text) {
  if (!text) return {};
  return win32::Narrow(std::wstring_view(text, SysStringLen(text)));
}

BSTR ToBstr(const std::string& text) {
  const std::wstring wide = win32::Widen(text);
  BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!result) Fail("Out of memory");
  return result;
}

}  // namespace vx::com

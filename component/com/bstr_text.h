#pragma once
// BSTR (UTF-16, the host's strings) to the component's UTF-8 strings and back.
#include <windows.h>
#include <oleauto.h>

#include <string>

namespace vx::com {

std::string FromBstr(BSTR text);  // a null BSTR is the empty string
// A new BSTR the caller owns; raises CadError when no memory is left.
BSTR ToBstr(const std::string& text);

}  // namespace vx::com

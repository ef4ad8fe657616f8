#pragma once
// UTF-8 (the component's strings) to UTF-16 (Windows' strings) and back.
#include <string>
#include <string_view>

namespace vx::win32 {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace vx::win32

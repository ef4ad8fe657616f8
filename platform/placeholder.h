#pragma once
// The host's placeholder helper.
#include <array>
#include <string>
#include <string_view>

namespace vx {

// The template with every "%1" replaced by the first text and every "%2" by the second.
std::string FormatArgs(std::string_view template_text, const std::array<std::string, 2>& args);

}  // namespace vx

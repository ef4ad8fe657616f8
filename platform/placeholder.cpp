/*
 * Substitutes two texts into a template in one left-to-right pass, so a %2 inside the first text
 * is not replaced in turn.
 */
#include "platform/placeholder.h"

namespace vx {

std::string FormatArgs(std::string_view template_text, const std::array<std::string, 2>& args) {
  std::string out;
  out.reserve(template_text.size() + args[0].size() + args[1].size());
  for (std::size_t i = 0; i < template_text.size(); ++i) {
    if (template_text[i] == '%' && i + 1 < template_text.size() &&
        (template_text[i + 1] == '1' || template_text[i + 1] == '2')) {
      out += args[template_text[i + 1] == '1' ? 0 : 1];
      ++i;
    } else {
      // A lone % at the end also lands here.
      out.push_back(template_text[i]);
    }
  }
  return out;
}

}  // namespace vx

#pragma once
// A text as a JSON string, for the small dump programs that hand our reader's values to the
// oracle comparisons: quotes and backslashes escaped, control characters as \u00XX, every
// other byte (UTF-8 included) as it is.
#include <cstdio>
#include <string>

namespace vx::testing {

inline std::string JsonQuoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace vx::testing

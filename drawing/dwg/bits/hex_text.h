#pragma once
// "0x3F2A1": how messages about the structure of a file name offsets and sizes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace vx::drawing::dwg {

inline std::string HexText(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace vx::drawing::dwg

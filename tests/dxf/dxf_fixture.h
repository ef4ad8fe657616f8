#pragma once
// Small DXF files for the tests, written as lists of groups: as ASCII text, or as binary DXF
// with one-byte (R12) or two-byte (R13 and later) group codes.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/group_reader.h"

namespace vx::drawing::dxf::test {

using GroupList = std::vector<std::pair<int, std::string>>;

inline std::string Ascii(const GroupList& groups) {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

inline std::string Binary(const GroupList& groups, bool wide_codes) {
  std::string out(kBinarySentinel);
  auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (const auto& [code, value] : groups) {
    if (wide_codes) put(static_cast<std::uint64_t>(code), 2);
    else if (code < 255) put(static_cast<std::uint64_t>(code), 1);
    else put(255, 1), put(static_cast<std::uint64_t>(code), 2);
    switch (ValueTypeOf(code)) {
      case ValueType::kReal: {
        double d = std::stod(value);
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        put(bits, 8);
        break;
      }
      case ValueType::kInteger: {
        int width = (code >= 90 && code <= 99) || (code >= 420 && code <= 459) ? 4 : 2;
        put(static_cast<std::uint64_t>(std::stoll(value)), width);
        break;
      }
      case ValueType::kBoolean:
        put(static_cast<std::uint64_t>(std::stoll(value)), 1);
        break;
      case ValueType::kBinary:
        put(value.size(), 1);
        out += value;
        break;
      case ValueType::kText:
        out += value;
        out += '\0';
        break;
    }
  }
  return out;
}

// An ENTITIES section holding the groups, and the end of file.
inline GroupList EntitiesFile(const GroupList& entities) {
  GroupList g{{0, "SECTION"}, {2, "ENTITIES"}};
  g.insert(g.end(), entities.begin(), entities.end());
  g.push_back({0, "ENDSEC"});
  g.push_back({0, "EOF"});
  return g;
}

inline FileResult Read(Document& doc, const std::string& bytes) { return ReadDxf(doc, bytes, "test.dxf"); }

}  // namespace vx::drawing::dxf::test

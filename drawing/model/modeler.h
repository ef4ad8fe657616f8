#pragma once
// A REGION, 3DSOLID or BODY read from a file: the modeller's description of the body kept as
// the file held it, to be written back unchanged. SAT text is kept in the clear (lines ended
// by a line feed), SAB bytes as they are. A DWG 2013+ body whose description lies in the
// file's data store, or a DXF 2013+ body whose description lies in its data section, holds
// none here: it is read, shown nowhere and left out of a save (and named).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/values.h"

namespace vx::drawing {

enum class ModelerKind : std::uint8_t { kRegion, kSolid, kBody };

inline constexpr std::uint16_t kModelerFormatSat = 1;  // text
inline constexpr std::uint16_t kModelerFormatSab = 2;  // binary

struct ModelerGeom {
  ModelerKind kind = ModelerKind::kSolid;
  std::uint16_t format = kModelerFormatSat;
  std::string data;  // empty: no description was read
  bool unknown_bit = false;          // DWG: the bit after the empty flag, as read
  bool has_wireframe = false;        // DWG: the wireframe's point and isolines follow
  bool has_point = false;
  Point point;
  std::uint32_t isolines = 0;
};

// SAT text as DWG and DXF store it (each character above a space as 159 less it) from the
// text in the clear, and back: the cipher is its own inverse.
inline std::string SatText(std::string_view text) {
  constexpr unsigned char kPlainAtMost = 32;  // a space and the control characters stay
  constexpr int kCipherBase = 159;
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u > kPlainAtMost) c = static_cast<char>(kCipherBase - u);
  }
  return out;
}

// Its DXF name.
inline std::string_view ModelerName(ModelerKind kind) {
  static constexpr std::string_view kNames[] = {"REGION", "3DSOLID", "BODY"};
  return kNames[static_cast<std::size_t>(kind)];
}

inline bool HoldsDescription(const ModelerGeom& g) { return !g.data.empty(); }

}  // namespace vx::drawing

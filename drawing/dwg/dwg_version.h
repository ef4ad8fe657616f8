#pragma once
// The DWG versions by the six characters a file starts with, and which of them we read.
#include <iterator>
#include <optional>
#include <string_view>

#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {


struct VersionInfo {
  std::string_view magic;    // "AC1015"
  std::string_view release;  // "AutoCAD 2000"
  std::optional<Version> readable;
};

// Every version we know by name; those with `readable` set are read.
inline constexpr VersionInfo kVersions[] = {
    {"AC1.50", "AutoCAD R2.05", std::nullopt},  {"AC2.10", "AutoCAD R2.10", std::nullopt},
    {"AC1001", "AutoCAD R2.2", std::nullopt},   {"AC1002", "AutoCAD R2.5", std::nullopt},
    {"AC1003", "AutoCAD R2.6", std::nullopt},   {"AC1004", "AutoCAD R9", std::nullopt},
    {"AC1006", "AutoCAD R10", std::nullopt},    {"AC1009", "AutoCAD R11/R12", std::nullopt},
    {"AC1012", "AutoCAD R13", Version::R13},    {"AC1014", "AutoCAD R14", Version::R14},
    {"AC1015", "AutoCAD 2000", Version::R2000}, {"AC1018", "AutoCAD 2004", Version::R2004},
    {"AC1021", "AutoCAD 2007", Version::R2007},   {"AC1024", "AutoCAD 2010", Version::R2010},
    {"AC1027", "AutoCAD 2013", Version::R2013}, {"AC1032", "AutoCAD 2018", Version::R2018},
};

inline const VersionInfo* FindVersion(std::string_view magic) {
  for (const VersionInfo& v : kVersions)
    if (v.magic == magic) return &v;
  return nullptr;
}

// The newest version we know, the last of the table.
inline constexpr const VersionInfo& kNewestVersion = kVersions[std::size(kVersions) - 1];

// Whether the six characters are those of a DWG version after the newest we know: "AC" and a
// four-digit number above the newest one's ("AC1035").
constexpr bool IsNewerVersion(std::string_view magic) {
  auto number = [](std::string_view m) {
    int n = 0;
    for (char c : m.substr(2)) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  return magic.size() == kNewestVersion.magic.size() && magic.substr(0, 2) == "AC" &&
         number(magic) > number(kNewestVersion.magic);
}

}  // namespace vx::drawing::dwg

/*
 * Finds rows of kDxfVersions by enum value or by name, and joins their names into a list.
 */
#include "drawing/dxf/dxf_version.h"

#include "core/ascii.h"

namespace vx::drawing::dxf {

const DxfVersionInfo& InfoOf(DxfVersion version) {
  for (const DxfVersionInfo& info : kDxfVersions)
    if (info.version == version) return info;
  return kDxfVersions[1];
}

std::optional<DxfVersion> DxfVersionOf(std::string_view name) {
  const std::string upper = UpperAscii(name);
  for (const DxfVersionInfo& info : kDxfVersions) {
    const std::string own(info.name);
    // A name without its own R also matches with one: "r2000" is upper-cased and equals "R" +
    // "2000", but "RR12" finds nothing.
    if (upper == own || (own.front() != 'R' && upper == "R" + own)) return info.version;
  }
  return std::nullopt;
}

std::string DxfVersionList() {
  std::string text;
  for (const DxfVersionInfo& info : kDxfVersions) text += (text.empty() ? "" : ", ") + std::string(info.name);
  return text;
}

}  // namespace vx::drawing::dxf

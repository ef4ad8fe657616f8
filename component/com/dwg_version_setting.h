#pragma once
// The user's choice of the DWG version the component saves, for COM hosts, whose interface has
// no such parameter: the environment variable VEXTRANE_DWG_VERSION when it is set and not
// empty, else the string value DwgVersion under HKEY_CURRENT_USER\Software\Vextrane\Vextrane.cad,
// else none (DWG 2000). The value is a year: 2000, 2004, 2010, 2013 or 2018.
#include <string>

#include "component/cad.h"

namespace vx::com {

inline constexpr const wchar_t* kDwgVersionVariable = L"VEXTRANE_DWG_VERSION";
inline constexpr const wchar_t* kSettingsKey = L"Software\\Vextrane\\Vextrane.cad";
inline constexpr const wchar_t* kDwgVersionValue = L"DwgVersion";

struct DwgVersionSetting {
  std::string year;    // empty: none set
  std::string origin;  // where it was read, for messages
};

DwgVersionSetting ReadDwgVersionSetting();

// Sets the component's save version from the user's setting (read anew each time, so that a
// changed setting takes effect at the next drawing). Raises CadError naming the setting for a
// value that is no version written.
void ApplyDwgVersionSetting(cad& component);

}  // namespace vx::com

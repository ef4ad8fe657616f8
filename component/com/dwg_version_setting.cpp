#include "component/com/dwg_version_setting.h"

#include <windows.h>

#include <vector>

#include "core/error.h"
#include "drawing/dwg/writer/dwg_writer.h"

namespace vx::com {

namespace {

// The setting's text: ASCII digits when it is valid; anything else is shown as read, with
// characters outside ASCII as '?'.
std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::vector<wchar_t> buffer(size);
  const DWORD got = GetEnvironmentVariableW(name, buffer.data(), size);
  return got > 0 && got < size ? std::wstring(buffer.data(), got) : std::wstring();
}

std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* value) {
  DWORD bytes = 0;
  if (RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
    return {};
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
  if (RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) != ERROR_SUCCESS) return {};
  return std::wstring(buffer.data());
}

}  // namespace

DwgVersionSetting ReadDwgVersionSetting() {
  if (const std::wstring env = Environment(kDwgVersionVariable); !env.empty())
    return {Narrow(env), "the environment variable VEXTRANE_DWG_VERSION"};
  if (const std::wstring reg = RegistryText(HKEY_CURRENT_USER, kSettingsKey, kDwgVersionValue); !reg.empty())
    return {Narrow(reg), "the registry value HKEY_CURRENT_USER\\Software\\Vextrane\\Vextrane.cad\\DwgVersion"};
  return {};
}

void ApplyDwgVersionSetting(cad& component) {
  const DwgVersionSetting s = ReadDwgVersionSetting();
  if (!component.SetDwgVersion(s.year))
    Fail(s.origin + " is \"" + s.year + "\", which is no DWG version written (" +
         drawing::dwg::WrittenVersionList() + ")");
}

}  // namespace vx::com

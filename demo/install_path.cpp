/*
 * Looks up the install-path row of the settings table, opens its key for reading and reads its
 * value. Only a non-empty REG_SZ string is accepted.
 */
#include "demo/install_path.h"

#include <windows.h>

#include "platform/win32/api_text.h"
#include "registry/settings_registry.h"
#include "registry/windows_registry.h"

namespace demo {

bool ReadInstallPath(std::u16string* path) {
  registry::SettingsRegistry settings(registry::DefaultRegistry());
  // A negative row means the setting is not in the table.
  const int32_t row = settings.FindSetting(registry::SETTING_INSTALL_PATH);
  if (row < 0) return false;
  const registry::RegistrySetting& setting = registry::SettingTable[row];

  HKEY key = nullptr;
  if (RegOpenKeyExW(static_cast<HKEY>(registry::KeyHandle(setting.rootKey)),
                    platform::ApiText(setting.subKey), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  WideChar value[registry::kRegistryTextUnits] = {};
  DWORD type = 0;
  DWORD size = sizeof(value) - sizeof(WideChar);  // keeps room for a terminator it may lack
  const LONG status = RegQueryValueExW(key, platform::ApiText(setting.valueName), nullptr, &type,
                                       reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  // Other types, REG_EXPAND_SZ included, are refused.
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  *path = value;
  return !path->empty();
}

}  // namespace demo

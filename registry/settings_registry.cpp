// Finding a setting by id and writing its value.

#include "registry/settings_registry.h"

namespace registry {

SettingsRegistry::SettingsRegistry(RegistryApi& registryApi) : api(registryApi) {}

SettingsRegistry::~SettingsRegistry() = default;

int32_t SettingsRegistry::FindSetting(int32_t id) const {
  for (int32_t position = 0; SettingTable[position].id != SETTING_END; ++position) {
    if (SettingTable[position].id == id) return position;
  }
  return -1;
}

void SettingsRegistry::WriteSetting(int32_t id, const WideChar* text) {
  const int32_t position = FindSetting(id);
  if (position == -1) return;
  const RegistrySetting& setting = SettingTable[position];

  const WideChar* source = text != nullptr ? text : setting.defaultText;
  // A row without a default has no defined content when no text is given.
  if (source == nullptr) return;

  // Text that does not fit is refused, and nothing is written, rather than cut: a shortened
  // install path would name a different file.
  WideChar value[kRegistryTextUnits];
  if (!WideCopyBounded(value, kRegistryTextUnits, source)) return;

  const RegistryKey root = KeyHandle(setting.rootKey);
  RegistryKey key = nullptr;
  if (api.OpenKey(root, setting.subKey, kKeySetValue, &key) != kSuccess &&
      api.CreateKey(root, setting.subKey, kKeySetValue, &key) != kSuccess) {
    return;
  }
  if (setting.valueType == kRegSz) {
    // The stored data includes the terminating zero unit.
    const auto size = static_cast<uint32_t>((WideLength(value) + 1) * sizeof(WideChar));
    api.SetValue(key, setting.valueName, setting.valueType, value, size);
  }
  api.CloseKey(key);
}

}  // namespace registry

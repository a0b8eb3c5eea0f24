// Removing a setting's key with everything below it. The platform deletes only keys without
// subkeys, so the walk goes depth-first and deletes each key after its children.

#include "registry/settings_registry.h"

using registry::RegistryKey;

void SettingsRegistry::RemoveSettingKey(int32_t id) {
  const int32_t position = FindSetting(id);
  if (position == -1) return;
  const RegistrySetting& setting = SettingTable[position];
  DeleteKeyTree(registry::KeyHandle(setting.rootKey), setting.subKey);
}

void SettingsRegistry::DeleteKeyTree(RegistryKey root, const WideChar* path) {
  RemoveKeyTree(root, path);
}

bool SettingsRegistry::RemoveKeyTree(RegistryKey root, const WideChar* path) {
  RegistryKey key = nullptr;
  if (api.OpenKey(root, path, registry::kKeyEnumerateSubKeys, &key) != registry::kSuccess) {
    return false;
  }

  // Each removed child leaves the next one at index 0. A child that stays would be listed there
  // again, so the first child that cannot be removed ends the listing instead of being retried;
  // the deletion below then fails and this key stays too.
  WideChar childName[kRegistryTextUnits];
  WideChar childPath[kRegistryTextUnits];
  bool childRemoved = true;
  while (childRemoved) {
    uint32_t nameCapacity = kRegistryTextUnits;
    if (api.EnumKey(key, 0, childName, &nameCapacity) != registry::kSuccess) break;
    // A child whose path does not fit the buffer cannot be addressed, so it cannot be removed.
    childRemoved = WideCopyBounded(childPath, kRegistryTextUnits, path) &&
                   WideAppendBounded(childPath, kRegistryTextUnits, u"\\") &&
                   WideAppendBounded(childPath, kRegistryTextUnits, childName) &&
                   RemoveKeyTree(root, childPath);
  }

  api.CloseKey(key);
  return api.DeleteKey(root, path) == registry::kSuccess;
}

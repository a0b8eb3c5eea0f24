// Removing a setting's key with everything below it. The platform deletes only keys without
// subkeys, so the walk goes depth-first and deletes each key after its children.

#include "registry/settings_registry.h"

namespace registry {

void SettingsRegistry::RemoveSettingKey(int32_t id) {
  const int32_t position = FindSetting(id);
  if (position == -1) return;
  const RegistrySetting& setting = SettingTable[position];
  DeleteKeyTree(KeyHandle(setting.rootKey), setting.subKey);
}

void SettingsRegistry::DeleteKeyTree(RegistryKey root, const WideChar* path) {
  RemoveKeyTree(root, path, LinkAtPath::kFollow);
}

bool SettingsRegistry::RemoveKeyTree(RegistryKey root, const WideChar* path, LinkAtPath link) {
  RegistryKey key = nullptr;
  const Status opened = link == LinkAtPath::kFollow
                            ? api.OpenKey(root, path, kKeyEnumerateSubKeys, &key)
                            : api.OpenKeyAsItself(root, path, kKeyEnumerateSubKeys, &key);
  if (opened != kSuccess) return false;

  // Each removed child leaves the next one at index 0. A child that stays would be listed there
  // again, so the first child that cannot be removed ends the listing instead of being retried;
  // the deletion below then fails and this key stays too. A child that is a link lists no
  // subkeys of its own, so the walk deletes the link and never enters the tree it names.
  WideChar childName[kRegistryTextUnits];
  WideChar childPath[kRegistryTextUnits];
  bool childRemoved = true;
  while (childRemoved) {
    uint32_t nameCapacity = kRegistryTextUnits;
    if (api.EnumKey(key, 0, childName, &nameCapacity) != kSuccess) break;
    // A child whose path does not fit the buffer cannot be addressed, so it cannot be removed.
    childRemoved = WideCopyBounded(childPath, kRegistryTextUnits, path) &&
                   WideAppendBounded(childPath, kRegistryTextUnits, u"\\") &&
                   WideAppendBounded(childPath, kRegistryTextUnits, childName) &&
                   RemoveKeyTree(root, childPath, LinkAtPath::kTakeAsItself);
  }

  api.CloseKey(key);
  return api.DeleteKey(root, path) == kSuccess;
}

}  // namespace registry

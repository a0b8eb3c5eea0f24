#pragma once
// The fixed table of the bootstrapper's registry settings, the writing of a setting and the
// removal of a setting's key with everything below it.

#include <cstdint>

#include "registry/registry_api.h"

namespace registry {

inline constexpr int32_t SETTING_INSTALL_PATH = 0;
inline constexpr int32_t SETTING_TEMP_FOLDER = 1;
inline constexpr int32_t SETTING_SUCCESS = 2;
inline constexpr int32_t SETTING_VENDOR_ROOT = 3;
inline constexpr int32_t SETTING_END = -1;

inline constexpr int kRegistryTextUnits = 260;  // path, name and value buffers, terminator included

struct RegistrySetting {
  int32_t id;
  PredefinedKey rootKey;  // KeyHandle gives the handle
  uint32_t valueType;
  const WideChar* subKey;
  const WideChar* valueName;
  const WideChar* defaultText;
};

extern const RegistrySetting SettingTable[5];

class SettingsRegistry {
 public:
  explicit SettingsRegistry(RegistryApi& api);
  virtual ~SettingsRegistry();

  int32_t FindSetting(int32_t id) const;
  void WriteSetting(int32_t id, const WideChar* text);
  void RemoveSettingKey(int32_t id);
  void DeleteKeyTree(RegistryKey root, const WideChar* path);

 private:
  // How the walk opens the key it is about to empty: the starting key as the platform opens any
  // key, every key below it as itself, so that a link is removed and never walked into.
  enum class LinkAtPath { kFollow, kTakeAsItself };

  // DeleteKeyTree's walk; true when it deleted the key at path.
  bool RemoveKeyTree(RegistryKey root, const WideChar* path, LinkAtPath link);

  RegistryApi& api;
};

}  // namespace registry

/*
 * Declares the Win32-backed registry interface, whose two key-opening methods differ only in
 * whether a link is followed, and the accessor for the process's one shared instance.
 */
#pragma once
// The Windows registry behind the narrow registry interface.

#include "registry/registry_api.h"

namespace registry {

class WindowsRegistry final : public RegistryApi {
 public:
  Status OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                 RegistryKey* key) override;
  Status OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                         RegistryKey* key) override;
  Status CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                   RegistryKey* key) override;
  Status SetValue(RegistryKey key, const WideChar* name, uint32_t type, const void* data,
                  uint32_t size) override;
  Status EnumKey(RegistryKey key, uint32_t index, WideChar* name, uint32_t* capacity) override;
  // Removes only the key named by path, opened as itself; it never removes keys below it.
  Status DeleteKey(RegistryKey root, const WideChar* path) override;
  Status CloseKey(RegistryKey key) override;
};

// The platform's registry, one for the whole process.
RegistryApi& DefaultRegistry();

}  // namespace registry

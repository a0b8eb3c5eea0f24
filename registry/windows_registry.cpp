#include "registry/windows_registry.h"

#include <windows.h>

namespace registry {

namespace {

HKEY Handle(RegistryKey key) {
  return static_cast<HKEY>(key);
}

const wchar_t* Wide(const WideChar* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

}  // namespace

Status WindowsRegistry::OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                                RegistryKey* key) {
  HKEY opened = nullptr;
  const LSTATUS status = RegOpenKeyExW(Handle(root), Wide(path), 0, access, &opened);
  if (status == ERROR_SUCCESS) *key = opened;
  return status;
}

Status WindowsRegistry::CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                                  RegistryKey* key) {
  HKEY created = nullptr;
  const LSTATUS status =
      RegCreateKeyExW(Handle(root), Wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                      nullptr, &created, nullptr);
  if (status == ERROR_SUCCESS) *key = created;
  return status;
}

Status WindowsRegistry::SetValue(RegistryKey key, const WideChar* name, uint32_t type,
                                 const void* data, uint32_t size) {
  return RegSetValueExW(Handle(key), Wide(name), 0, type, static_cast<const BYTE*>(data), size);
}

Status WindowsRegistry::EnumKey(RegistryKey key, uint32_t index, WideChar* name,
                                uint32_t* capacity) {
  DWORD length = *capacity;
  const LSTATUS status = RegEnumKeyExW(Handle(key), index, reinterpret_cast<wchar_t*>(name),
                                       &length, nullptr, nullptr, nullptr, nullptr);
  *capacity = length;
  return status;
}

Status WindowsRegistry::DeleteKey(RegistryKey root, const WideChar* path) {
  return RegDeleteKeyW(Handle(root), Wide(path));
}

Status WindowsRegistry::CloseKey(RegistryKey key) {
  return RegCloseKey(Handle(key));
}

RegistryApi& DefaultRegistry() {
  static WindowsRegistry windowsRegistry;
  return windowsRegistry;
}

}  // namespace registry

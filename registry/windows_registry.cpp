/*
 * Maps the registry interface onto Win32 calls by casting each RegistryKey to an HKEY and
 * returning Win32 error codes as the Status. OpenKey follows a link as the platform does by
 * default. OpenKeyAsItself passes REG_OPTION_OPEN_LINK so that the link key itself is reached.
 * DeleteKey combines the two ideas: it opens the key as itself with DELETE access and removes it
 * through NtDeleteKey, so a link is removed rather than the tree it names. DefaultRegistry hands
 * out one shared instance for the process.
 */
#include "registry/windows_registry.h"

#include <windows.h>
#include <winternl.h>

#include "platform/no_destructor.h"
#include "platform/win32/api_text.h"

// Deletes the key behind a handle. RegDeleteKeyW would open its subkey again following a link,
// and so delete the link's target; only a handle opened as the link itself removes the link.
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key);

namespace registry {

namespace {

HKEY Handle(RegistryKey key) {
  return static_cast<HKEY>(key);
}

// The key out-parameter is written only on success; on failure the caller's value is left as it
// was.
Status Open(RegistryKey root, const WideChar* path, DWORD options, uint32_t access,
            RegistryKey* key) {
  HKEY opened = nullptr;
  const LSTATUS status =
      RegOpenKeyExW(Handle(root), platform::ApiText(path), options, access, &opened);
  if (status == ERROR_SUCCESS) *key = opened;
  return status;
}

}  // namespace

Status WindowsRegistry::OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                                RegistryKey* key) {
  return Open(root, path, 0, access, key);
}

Status WindowsRegistry::OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                                        RegistryKey* key) {
  return Open(root, path, REG_OPTION_OPEN_LINK, access, key);
}

Status WindowsRegistry::CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                                  RegistryKey* key) {
  HKEY created = nullptr;
  const LSTATUS status =
      RegCreateKeyExW(Handle(root), platform::ApiText(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      access, nullptr, &created, nullptr);
  if (status == ERROR_SUCCESS) *key = created;
  return status;
}

Status WindowsRegistry::SetValue(RegistryKey key, const WideChar* name, uint32_t type,
                                 const void* data, uint32_t size) {
  return RegSetValueExW(Handle(key), platform::ApiText(name), 0, type,
                        static_cast<const BYTE*>(data), size);
}

Status WindowsRegistry::EnumKey(RegistryKey key, uint32_t index, WideChar* name,
                                uint32_t* capacity) {
  // Capacity is counted in units, both going in and coming out. It is copied back whatever the
  // status.
  DWORD length = *capacity;
  const LSTATUS status = RegEnumKeyExW(Handle(key), index, platform::ApiText(name), &length,
                                       nullptr, nullptr, nullptr, nullptr);
  *capacity = length;
  return status;
}

Status WindowsRegistry::DeleteKey(RegistryKey root, const WideChar* path) {
  RegistryKey key = nullptr;
  // DELETE access is all NtDeleteKey needs. A key that still has subkeys is refused, and the tests
  // expect access denied in that case.
  const Status opened = OpenKeyAsItself(root, path, DELETE, &key);
  if (opened != ERROR_SUCCESS) return opened;
  const NTSTATUS deleted = NtDeleteKey(Handle(key));
  // The handle is closed whether or not the delete succeeded.
  RegCloseKey(Handle(key));
  // The NTSTATUS is turned into a Win32 error so that callers compare it against the same Status
  // codes as the other methods. Success maps to ERROR_SUCCESS.
  return static_cast<Status>(RtlNtStatusToDosError(deleted));
}

Status WindowsRegistry::CloseKey(RegistryKey key) {
  return RegCloseKey(Handle(key));
}

RegistryApi& DefaultRegistry() {
  // A function-local static, built on the first call; every later call returns the same object.
  static platform::NoDestructor<WindowsRegistry> windowsRegistry;
  return windowsRegistry.get();
}

}  // namespace registry

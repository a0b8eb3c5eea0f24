#pragma once
// The narrow interface through which the settings reach the registry: the calls they need, with
// the platform's status codes. One implementation calls the Windows registry; an in-memory one
// stands in for it in tests, and can refuse to open or delete a chosen key.
//
// A key can be a link naming another key. Opening or creating a path follows every link on it,
// as the platform does; only OpenKeyAsItself and DeleteKey take a link at the end of the path as
// the link itself, so that a removal never reaches the tree a link points to.

#include <cstdint>

#include "platform/wide_text.h"

namespace registry {

using RegistryKey = void*;  // an open or predefined key (HKEY)
using Status = int32_t;     // a Windows error code; kSuccess when the call worked

inline constexpr Status kSuccess = 0;            // ERROR_SUCCESS
inline constexpr Status kFileNotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr Status kAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr Status kInvalidHandle = 6;      // ERROR_INVALID_HANDLE
inline constexpr Status kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr Status kMoreData = 234;         // ERROR_MORE_DATA
inline constexpr Status kNoMoreItems = 259;      // ERROR_NO_MORE_ITEMS
inline constexpr Status kKeyDeleted = 1018;      // ERROR_KEY_DELETED

inline constexpr uint32_t kKeySetValue = 0x0002;          // KEY_SET_VALUE
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;  // KEY_ENUMERATE_SUB_KEYS
inline constexpr uint32_t kRegSz = 1;                     // REG_SZ

// A predefined root key, kept as the number of its handle so that tables naming one need no
// dynamic initialisation. The handles are 32-bit negative numbers widened with their sign, as the
// platform's headers define them.
enum class PredefinedKey : intptr_t {
  kNone = 0,
  kLocalMachine = -0x7FFFFFFE,  // HKEY_LOCAL_MACHINE, 0x80000002
};

inline RegistryKey KeyHandle(PredefinedKey key) {
  return reinterpret_cast<RegistryKey>(static_cast<intptr_t>(key));
}

// HKEY_LOCAL_MACHINE, the predefined handle value.
inline RegistryKey LocalMachine() {
  return KeyHandle(PredefinedKey::kLocalMachine);
}

class RegistryApi {
 public:
  virtual ~RegistryApi() = default;
  virtual Status OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                         RegistryKey* key) = 0;
  // Opens the key at path without following it when it is a link: the handle then reaches the
  // link, which has no subkeys, and not its target. Links above it on the path are followed.
  virtual Status OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                                 RegistryKey* key) = 0;
  // Creates the key and every missing key above it (non-volatile), or opens it if present.
  virtual Status CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                           RegistryKey* key) = 0;
  // name null stands for the key's unnamed value; size is in bytes.
  virtual Status SetValue(RegistryKey key, const WideChar* name, uint32_t type, const void* data,
                          uint32_t size) = 0;
  // The name of subkey number index; *capacity is the buffer's size in units on entry and the
  // name's length without terminator on success.
  virtual Status EnumKey(RegistryKey key, uint32_t index, WideChar* name, uint32_t* capacity) = 0;
  // Deletes the key at path, which must have no subkeys, with its values. A link there goes as
  // itself; the key it names stays.
  virtual Status DeleteKey(RegistryKey root, const WideChar* path) = 0;
  virtual Status CloseKey(RegistryKey key) = 0;
};

}  // namespace registry

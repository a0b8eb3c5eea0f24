#pragma once
// A registry kept in memory, standing in for the platform's in tests. Keys live below
// HKEY_LOCAL_MACHINE, hold values and subkeys, are named case-insensitively and are listed in the
// order of their folded names. A key can be a link naming another key, followed as the platform
// follows one. Any key can be made to refuse opening or deletion, as a key that the user may not
// touch would, and every call can be logged in a readable line.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "registry/registry_api.h"

namespace registry::testing {

struct StoredValue {
  uint32_t type;
  std::vector<uint8_t> data;  // exactly the bytes handed to SetValue

  // The units of the data up to the first zero unit, for string values.
  std::u16string Text() const;
};

class MemoryRegistry final : public RegistryApi {
 public:
  MemoryRegistry();
  ~MemoryRegistry() override;
  MemoryRegistry(const MemoryRegistry&) = delete;
  MemoryRegistry& operator=(const MemoryRegistry&) = delete;

  Status OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                 RegistryKey* key) override;
  Status OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                         RegistryKey* key) override;
  Status CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                   RegistryKey* key) override;
  Status SetValue(RegistryKey key, const WideChar* name, uint32_t type, const void* data,
                  uint32_t size) override;
  Status EnumKey(RegistryKey key, uint32_t index, WideChar* name, uint32_t* capacity) override;
  Status DeleteKey(RegistryKey root, const WideChar* path) override;
  Status CloseKey(RegistryKey key) override;

  // Set-up and inspection for tests; not logged. Paths are below HKEY_LOCAL_MACHINE.

  // Creates the key and every missing key above it, following links as CreateKey does.
  void AddKey(const std::u16string& path);
  // Makes path a link to target, a path below HKEY_LOCAL_MACHINE that need not exist, creating
  // the keys above it; a key already at path stays as it is. Opening or creating through the
  // link reaches target; the link itself has no subkeys and no values of interest.
  void AddLink(const std::u16string& path, const std::u16string& target);
  // Creates the key if needed and stores text as a REG_SZ with its terminator.
  void AddValue(const std::u16string& path, const std::u16string& name, const std::u16string& text);
  // DeleteKey of this key fails with kAccessDenied, whether it exists yet or not.
  void RefuseDelete(const std::u16string& path);
  // OpenKey and CreateKey of this key fail with kAccessDenied, whether it exists yet or not.
  void RefuseOpen(const std::u16string& path);

  // The inspections follow links as OpenKey does.
  bool KeyExists(const std::u16string& path) const;
  // The key's subkeys in the order EnumKey lists them; empty when the key is missing.
  std::vector<std::u16string> SubkeyNames(const std::u16string& path) const;
  // name null stands for the unnamed value.
  std::optional<StoredValue> FindValue(const std::u16string& path, const WideChar* name) const;
  size_t OpenHandleCount() const { return handles.size(); }

  // While on, every RegistryApi call appends one line, e.g.
  //   "OpenKey Software\Quorlith SET_VALUE -> FILE_NOT_FOUND"
  //   "OpenKeyAsItself Software\Quorlith\Link ENUMERATE_SUB_KEYS"
  //   "CreateKey Software\Quorlith SET_VALUE"
  //   "SetValue Software\Quorlith Temp=true"
  //   "EnumKey Software\Quorlith 0 NOVRASKwyxicon"   (index, then the name listed)
  //   "EnumKey Software\Quorlith 0 -> NO_MORE_ITEMS"
  //   "DeleteKey Software\Quorlith"
  //   "CloseKey Software\Quorlith"
  // Keys are shown by their full path below HKEY_LOCAL_MACHINE as the caller spelled it; a failed
  // call ends in " -> " and its status. A string value reads name=text when its size covers the
  // text and exactly one terminator, otherwise name=<type T, N bytes>; "(default)" names the
  // unnamed value.
  void LogCalls(bool on) { logging = on; }
  const std::vector<std::string>& CallLog() const { return callLog; }
  void ClearCallLog() { callLog.clear(); }

 private:
  struct Key;
  struct Handle {
    std::shared_ptr<Key> key;
    uint32_t access;
    std::u16string path;  // from HKEY_LOCAL_MACHINE, for the log
  };
  struct Place {
    std::shared_ptr<Key> key;
    std::u16string path;
  };

  enum class LinkAtEnd { kFollow, kTakeAsItself };

  // Replaces *key by the key it names when it is a link. hops counts the links followed so far
  // in one lookup, which bounds a chain or a loop of links.
  Status Follow(std::shared_ptr<Key>* key, int hops) const;
  // Walks down from *key along parts, following every link before looking a name up in it.
  Status Descend(std::shared_ptr<Key>* key, const std::vector<std::u16string>& parts, LinkAtEnd end,
                 int hops) const;
  // Descends as CreateKey does, making each missing key.
  Status CreatePath(std::shared_ptr<Key>* key, const std::vector<std::u16string>& parts);
  Status ResolveRoot(RegistryKey root, Place* place) const;
  Status FindKey(RegistryKey root, const WideChar* path, LinkAtEnd end, Place* place) const;
  Status Open(const char16_t* call, RegistryKey root, const WideChar* path, uint32_t access,
              LinkAtEnd end, RegistryKey* key);
  Status ResolveHandle(RegistryKey key, uint32_t access, const Handle** handle) const;
  RegistryKey AddHandle(const Place& place, uint32_t access);
  Status Log(Status status, const std::u16string& line);

  std::shared_ptr<Key> localMachine;
  std::map<uintptr_t, Handle> handles;
  uintptr_t nextHandle = 0x100;
  std::set<std::u16string> refusedDeletes;  // folded paths
  std::set<std::u16string> refusedOpens;    // folded paths
  bool logging = false;
  std::vector<std::string> callLog;
};

}  // namespace registry::testing

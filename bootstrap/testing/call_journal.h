#pragma once
// One ordered journal of everything the bootstrap sequence asks of its platform: the services'
// calls, the file system's and the registry's. The file system and the registry are wrapped so
// that each call lands in the journal at the moment it is made.

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "registry/memory_registry.h"
#include "registry/registry_api.h"

namespace bootstrap::testing {

class CallJournal {
 public:
  CallJournal(platform::MemoryFileSystem& fileSystem, registry::testing::MemoryRegistry& registry);

  void Add(const std::string& entry) { entries.push_back(entry); }
  // Takes over the calls that the file system and the registry have recorded since last time.
  void Collect();
  const std::vector<std::string>& Entries() const { return entries; }

 private:
  platform::MemoryFileSystem& files;
  registry::testing::MemoryRegistry& keys;
  size_t filesSeen = 0;
  size_t keysSeen = 0;
  std::vector<std::string> entries;
};

// Forwards to the in-memory file system and journals every call; resource reads made by the
// stream itself, from memory, are not platform calls and do not appear.
class JournalingFileSystem final : public platform::FileSystemWrapper {
 public:
  JournalingFileSystem(platform::MemoryFileSystem& files, CallJournal& calls)
      : FileSystemWrapper(files), journal(calls) {}

  platform::IoStatus Open(const WideChar* name, platform::OpenMode mode,
                          platform::FileHandle* file) override;
  platform::IoStatus Read(platform::FileHandle file, void* buffer, uint32_t length,
                          uint32_t* count) override;
  platform::IoStatus Write(platform::FileHandle file, const void* buffer, uint32_t length) override;
  uint32_t Seek(platform::FileHandle file, int32_t distance, platform::SeekMethod method) override;
  platform::IoStatus Close(platform::FileHandle file) override;
  uint32_t FileAttributes(const WideChar* name) override;
  platform::IoStatus MakeDirectory(const WideChar* name) override;
  platform::IoStatus RemoveFile(const WideChar* name) override;
  platform::IoStatus RemoveDirectory(const WideChar* name) override;
  bool FindResourceBytes(platform::ModuleHandle module, const WideChar* name, const WideChar* type,
                         platform::ResourceBytes* bytes) override;

 private:
  template <typename Result>
  Result Journaled(Result result) {
    journal.Collect();
    return result;
  }

  CallJournal& journal;
};

class JournalingRegistry final : public registry::RegistryApi {
 public:
  JournalingRegistry(registry::testing::MemoryRegistry& keys, CallJournal& calls)
      : inner(keys), journal(calls) {}

  registry::Status OpenKey(registry::RegistryKey root, const WideChar* path, uint32_t access,
                           registry::RegistryKey* key) override;
  registry::Status OpenKeyAsItself(registry::RegistryKey root, const WideChar* path,
                                   uint32_t access, registry::RegistryKey* key) override;
  registry::Status CreateKey(registry::RegistryKey root, const WideChar* path, uint32_t access,
                             registry::RegistryKey* key) override;
  registry::Status SetValue(registry::RegistryKey key, const WideChar* name, uint32_t type,
                            const void* data, uint32_t size) override;
  registry::Status EnumKey(registry::RegistryKey key, uint32_t index, WideChar* name,
                           uint32_t* capacity) override;
  registry::Status DeleteKey(registry::RegistryKey root, const WideChar* path) override;
  registry::Status CloseKey(registry::RegistryKey key) override;

 private:
  registry::Status Journaled(registry::Status status) {
    journal.Collect();
    return status;
  }

  registry::testing::MemoryRegistry& inner;
  CallJournal& journal;
};

}  // namespace bootstrap::testing

/*
 * Builds one ordered journal for bootstrap tests by taking new records out of the in-memory file
 * system's and registry's own call logs. Each wrapped call first runs against its in-memory target
 * and then calls Collect, so its record is journaled as soon as it returns. Service entries
 * collect before they add themselves. One read position per log means each record is taken over
 * exactly once, however often Collect runs.
 */
#include "bootstrap/testing/call_journal.h"

namespace bootstrap::testing {
namespace {

using Operation = platform::MemoryFileSystem::Operation;

// Gives each file-system operation the name used in journal entries; a value outside the listed
// cases falls through to "?".
const char* OperationName(Operation operation) {
  switch (operation) {
    case Operation::kOpenExisting:
      return "OpenExisting";
    case Operation::kOpenForReading:
      return "OpenForReading";
    case Operation::kCreateAlways:
      return "CreateAlways";
    case Operation::kCreateNew:
      return "CreateNew";
    case Operation::kWriteExisting:
      return "WriteExisting";
    case Operation::kRead:
      return "Read";
    case Operation::kWrite:
      return "Write";
    case Operation::kSeek:
      return "Seek";
    case Operation::kClose:
      return "Close";
    case Operation::kCopyPermissions:
      return "CopyPermissions";
    case Operation::kFileAttributes:
      return "FileAttributes";
    case Operation::kMakeDirectory:
      return "MakeDirectory";
    case Operation::kRemoveFile:
      return "RemoveFile";
    case Operation::kRemoveDirectory:
      return "RemoveDirectory";
    case Operation::kFindResource:
      return "FindResource";
  }
  return "?";
}

}  // namespace

// Switches on the registry's call log and starts both read positions at the logs' current ends, so
// calls made before the journal existed never appear.
CallJournal::CallJournal(platform::MemoryFileSystem& fileSystem,
                         registry::testing::MemoryRegistry& registry)
    : files(fileSystem), keys(registry) {
  keys.LogCalls(true);
  filesSeen = files.Calls().size();
  keysSeen = keys.CallLog().size();
}

// File records are appended before registry records, so one Collect cannot interleave them; the
// true order holds only because every wrapped call collects at once. A file entry reads "fs
// <operation> <subject>", with " -> failed" when the call did not succeed; a registry entry is its
// logged text after "reg ".
void CallJournal::Collect() {
  const auto& fileCalls = files.Calls();
  for (; filesSeen < fileCalls.size(); ++filesSeen) {
    const auto& call = fileCalls[filesSeen];
    entries.push_back(std::string("fs ") + OperationName(call.operation) + " " +
                      WideToUtf8(call.subject.c_str()) + (call.succeeded ? "" : " -> failed"));
  }
  const auto& keyCalls = keys.CallLog();
  for (; keysSeen < keyCalls.size(); ++keysSeen) entries.push_back("reg " + keyCalls[keysSeen]);
}

// The target call is an argument of Journaled, so it has completed and logged itself before
// Collect runs; its result is returned unchanged.
platform::IoStatus JournalingFileSystem::Open(const WideChar* name, platform::OpenMode mode,
                                              platform::FileHandle* file) {
  return Journaled(target.Open(name, mode, file));
}
platform::IoStatus JournalingFileSystem::Read(platform::FileHandle file, void* buffer,
                                              uint32_t length, uint32_t* count) {
  return Journaled(target.Read(file, buffer, length, count));
}
platform::IoStatus JournalingFileSystem::Write(platform::FileHandle file, const void* buffer,
                                               uint32_t length) {
  return Journaled(target.Write(file, buffer, length));
}
// Seek and FileAttributes return numbers rather than a status, and the template form of Journaled
// passes them through in the same way.
uint32_t JournalingFileSystem::Seek(platform::FileHandle file, int32_t distance,
                                    platform::SeekMethod method) {
  return Journaled(target.Seek(file, distance, method));
}
platform::IoStatus JournalingFileSystem::Close(platform::FileHandle file) {
  return Journaled(target.Close(file));
}
uint32_t JournalingFileSystem::FileAttributes(const WideChar* name) {
  return Journaled(target.FileAttributes(name));
}
platform::IoStatus JournalingFileSystem::MakeDirectory(const WideChar* name) {
  return Journaled(target.MakeDirectory(name));
}
platform::IoStatus JournalingFileSystem::RemoveFile(const WideChar* name) {
  return Journaled(target.RemoveFile(name));
}
platform::IoStatus JournalingFileSystem::RemoveDirectory(const WideChar* name) {
  return Journaled(target.RemoveDirectory(name));
}
bool JournalingFileSystem::FindResourceBytes(platform::ModuleHandle module, const WideChar* name,
                                             const WideChar* type, platform::ResourceBytes* bytes) {
  return Journaled(target.FindResourceBytes(module, name, type, bytes));
}

// Forwards to the in-memory registry, whose log the journal's constructor switched on, and
// collects after each call just as the file system does.
registry::Status JournalingRegistry::OpenKey(registry::RegistryKey root, const WideChar* path,
                                             uint32_t access, registry::RegistryKey* key) {
  return Journaled(inner.OpenKey(root, path, access, key));
}
registry::Status JournalingRegistry::OpenKeyAsItself(registry::RegistryKey root,
                                                     const WideChar* path, uint32_t access,
                                                     registry::RegistryKey* key) {
  return Journaled(inner.OpenKeyAsItself(root, path, access, key));
}
registry::Status JournalingRegistry::CreateKey(registry::RegistryKey root, const WideChar* path,
                                               uint32_t access, registry::RegistryKey* key) {
  return Journaled(inner.CreateKey(root, path, access, key));
}
registry::Status JournalingRegistry::SetValue(registry::RegistryKey key, const WideChar* name,
                                              uint32_t type, const void* data, uint32_t size) {
  return Journaled(inner.SetValue(key, name, type, data, size));
}
registry::Status JournalingRegistry::EnumKey(registry::RegistryKey key, uint32_t index,
                                             WideChar* name, uint32_t* capacity) {
  return Journaled(inner.EnumKey(key, index, name, capacity));
}
registry::Status JournalingRegistry::DeleteKey(registry::RegistryKey root, const WideChar* path) {
  return Journaled(inner.DeleteKey(root, path));
}
registry::Status JournalingRegistry::CloseKey(registry::RegistryKey key) {
  return Journaled(inner.CloseKey(key));
}

}  // namespace bootstrap::testing

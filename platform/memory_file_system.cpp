#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace platform {

void MemoryFileSystem::FailOperation(Operation operation, const std::u16string& subject,
                                     uint32_t skip, uint32_t times) {
  failures_.push_back({operation, Fold(subject), skip, times});
}

void MemoryFileSystem::AddFile(const std::u16string& path, std::vector<uint8_t> bytes,
                               bool readOnly) {
  files_[Fold(path)] = File{std::move(bytes), readOnly};
}

void MemoryFileSystem::AddFolder(const std::u16string& path) {
  folders_.insert(Fold(path));
}

void MemoryFileSystem::AddResource(ModuleHandle module, const std::u16string& name,
                                   const std::u16string& type, std::vector<uint8_t> bytes) {
  resources_[{module, Fold(name) + u'\n' + Fold(type)}] = Resource{name, std::move(bytes)};
}

bool MemoryFileSystem::HasFile(const std::u16string& path) const {
  return files_.count(Fold(path)) != 0;
}

bool MemoryFileSystem::HasFolder(const std::u16string& path) const {
  return folders_.count(Fold(path)) != 0;
}

const std::vector<uint8_t>* MemoryFileSystem::FileContents(const std::u16string& path) const {
  const auto found = files_.find(Fold(path));
  return found != files_.end() ? &found->second.bytes : nullptr;
}

size_t MemoryFileSystem::CallCount(Operation operation) const {
  return static_cast<size_t>(std::count_if(
      calls_.begin(), calls_.end(), [&](const Call& call) { return call.operation == operation; }));
}

FileHandle MemoryFileSystem::OpenExisting(const WideChar* name) {
  const std::u16string key = Fold(name);
  const auto file = files_.find(key);
  if (Injected(Operation::kOpenExisting, key) || file == files_.end() || file->second.readOnly) {
    Record(Operation::kOpenExisting, name, false);
    return kInvalidFileHandle;
  }
  handles_[nextHandle_] = OpenFile{key, name, 0};
  Record(Operation::kOpenExisting, name, true);
  return nextHandle_++;
}

FileHandle MemoryFileSystem::CreateAlways(const WideChar* name) {
  const std::u16string key = Fold(name);
  const auto file = files_.find(key);
  const bool blocked = folders_.count(key) != 0 || !ParentExists(key) ||
                       (file != files_.end() && file->second.readOnly);
  if (Injected(Operation::kCreateAlways, key) || blocked) {
    Record(Operation::kCreateAlways, name, false);
    return kInvalidFileHandle;
  }
  files_[key] = File{};
  handles_[nextHandle_] = OpenFile{key, name, 0};
  Record(Operation::kCreateAlways, name, true);
  return nextHandle_++;
}

bool MemoryFileSystem::Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kRead, u"", false);
  if (Injected(Operation::kRead, open->key)) return Record(Operation::kRead, open->path, false);
  const std::vector<uint8_t>& bytes = files_[open->key].bytes;
  if (open->position < bytes.size()) {
    *count = std::min<uint32_t>(length, static_cast<uint32_t>(bytes.size()) - open->position);
    std::memcpy(buffer, bytes.data() + open->position, *count);
    open->position += *count;
  }
  return Record(Operation::kRead, open->path, true);
}

bool MemoryFileSystem::Write(FileHandle file, const void* buffer, uint32_t length) {
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kWrite, u"", false);
  if (Injected(Operation::kWrite, open->key)) return Record(Operation::kWrite, open->path, false);
  std::vector<uint8_t>& bytes = files_[open->key].bytes;
  if (bytes.size() < open->position + static_cast<size_t>(length)) {
    bytes.resize(open->position + static_cast<size_t>(length));
  }
  if (length != 0) std::memcpy(bytes.data() + open->position, buffer, length);
  open->position += length;
  return Record(Operation::kWrite, open->path, true);
}

uint32_t MemoryFileSystem::Seek(FileHandle file, int32_t distance, SeekMethod method) {
  OpenFile* open = Find(file);
  if (open == nullptr) {
    Record(Operation::kSeek, u"", false);
    return kInvalidSetFilePointer;
  }
  const int64_t base = method == kSeekBegin     ? 0
                       : method == kSeekCurrent ? int64_t{open->position}
                                                : int64_t(files_[open->key].bytes.size());
  const int64_t target = base + distance;
  if (Injected(Operation::kSeek, open->key) || target < 0 || target >= kInvalidSetFilePointer) {
    Record(Operation::kSeek, open->path, false);
    return kInvalidSetFilePointer;
  }
  open->position = static_cast<uint32_t>(target);
  Record(Operation::kSeek, open->path, true);
  return open->position;
}

bool MemoryFileSystem::Close(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kClose, u"", false);
  const std::u16string path = open->path;
  if (Injected(Operation::kClose, open->key)) return Record(Operation::kClose, path, false);
  handles_.erase(file);
  return Record(Operation::kClose, path, true);
}

uint32_t MemoryFileSystem::FileAttributes(const WideChar* name) {
  const std::u16string key = Fold(name);
  if (Injected(Operation::kFileAttributes, key)) {
    Record(Operation::kFileAttributes, name, false);
    return kInvalidFileAttributes;
  }
  constexpr uint32_t kReadOnly = 0x01;
  constexpr uint32_t kNormal = 0x80;
  uint32_t attributes = kInvalidFileAttributes;
  if (folders_.count(key) != 0) {
    attributes = kFileAttributeDirectory;
  } else if (const auto file = files_.find(key); file != files_.end()) {
    attributes = file->second.readOnly ? kReadOnly : kNormal;
  }
  Record(Operation::kFileAttributes, name, attributes != kInvalidFileAttributes);
  return attributes;
}

bool MemoryFileSystem::MakeDirectory(const WideChar* name) {
  const std::u16string key = Fold(name);
  const bool taken = folders_.count(key) != 0 || files_.count(key) != 0;
  if (Injected(Operation::kMakeDirectory, key) || taken || !ParentExists(key)) {
    return Record(Operation::kMakeDirectory, name, false);
  }
  folders_.insert(key);
  return Record(Operation::kMakeDirectory, name, true);
}

bool MemoryFileSystem::RemoveFile(const WideChar* name) {
  const std::u16string key = Fold(name);
  const auto file = files_.find(key);
  const bool inUse = std::any_of(handles_.begin(), handles_.end(),
                                 [&](const auto& handle) { return handle.second.key == key; });
  if (Injected(Operation::kRemoveFile, key) || file == files_.end() || file->second.readOnly ||
      inUse) {
    return Record(Operation::kRemoveFile, name, false);
  }
  files_.erase(file);
  return Record(Operation::kRemoveFile, name, true);
}

bool MemoryFileSystem::RemoveDirectory(const WideChar* name) {
  const std::u16string key = Fold(name);
  const std::u16string inside = key + u'\\';
  auto within = [&](const std::u16string& path) {
    return path.compare(0, inside.size(), inside) == 0;
  };
  const bool empty = std::none_of(files_.begin(), files_.end(),
                                  [&](const auto& file) { return within(file.first); }) &&
                     std::none_of(folders_.begin(), folders_.end(), within);
  if (Injected(Operation::kRemoveDirectory, key) || folders_.count(key) == 0 || !empty) {
    return Record(Operation::kRemoveDirectory, name, false);
  }
  folders_.erase(key);
  return Record(Operation::kRemoveDirectory, name, true);
}

FoundResource MemoryFileSystem::FindModuleResource(ModuleHandle module, const WideChar* name,
                                                   const WideChar* type) {
  const std::u16string subject = ResourceName(name);
  const auto found = resources_.find({module, Fold(subject) + u'\n' + Fold(ResourceName(type))});
  if (Injected(Operation::kFindResource, Fold(subject)) || found == resources_.end()) {
    Record(Operation::kFindResource, subject, false);
    return nullptr;
  }
  Record(Operation::kFindResource, subject, true);
  return &found->second;
}

LoadedResource MemoryFileSystem::LoadModuleResource(ModuleHandle, FoundResource found) {
  if (found == nullptr) {
    Record(Operation::kLoadResource, u"", false);
    return nullptr;
  }
  const std::u16string& name = static_cast<Resource*>(found)->name;
  const bool succeeded = !Injected(Operation::kLoadResource, Fold(name));
  Record(Operation::kLoadResource, name, succeeded);
  return succeeded ? found : nullptr;
}

uint32_t MemoryFileSystem::ModuleResourceSize(ModuleHandle, FoundResource found) {
  if (found == nullptr) {
    Record(Operation::kResourceSize, u"", false);
    return 0;
  }
  const Resource& resource = *static_cast<Resource*>(found);
  const bool succeeded = !Injected(Operation::kResourceSize, Fold(resource.name));
  Record(Operation::kResourceSize, resource.name, succeeded);
  return succeeded ? static_cast<uint32_t>(resource.bytes.size()) : 0;
}

const void* MemoryFileSystem::LockModuleResource(LoadedResource loaded) {
  if (loaded == nullptr) {
    Record(Operation::kLockResource, u"", false);
    return nullptr;
  }
  const Resource& resource = *static_cast<Resource*>(loaded);
  const bool succeeded = !Injected(Operation::kLockResource, Fold(resource.name));
  Record(Operation::kLockResource, resource.name, succeeded);
  // An empty resource still has an address, as a mapped module's would.
  static const uint8_t kNoBytes = 0;
  if (!succeeded) return nullptr;
  return resource.bytes.empty() ? &kNoBytes : resource.bytes.data();
}

bool MemoryFileSystem::Injected(Operation operation, const std::u16string& subject) {
  for (Failure& failure : failures_) {
    if (failure.operation != operation) continue;
    if (!failure.subject.empty() && failure.subject != subject) continue;
    if (failure.skip > 0) {
      --failure.skip;
      continue;
    }
    if (failure.times == 0) continue;
    if (failure.times != kAlways) --failure.times;
    return true;
  }
  return false;
}

bool MemoryFileSystem::Record(Operation operation, const std::u16string& subject, bool succeeded) {
  calls_.push_back({operation, subject, succeeded});
  return succeeded;
}

bool MemoryFileSystem::ParentExists(const std::u16string& key) const {
  const size_t separator = key.rfind(u'\\');
  if (separator == std::u16string::npos) return true;
  const std::u16string parent = key.substr(0, separator);
  const bool isDrive = parent.size() == 2 && parent[1] == u':';
  return parent.empty() || isDrive || folders_.count(parent) != 0;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Find(FileHandle file) {
  const auto found = handles_.find(file);
  return found != handles_.end() ? &found->second : nullptr;
}

std::u16string MemoryFileSystem::Fold(const std::u16string& path) {
  std::u16string folded = path;
  for (char16_t& unit : folded) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit == u'/') unit = u'\\';
  }
  while (folded.size() > 1 && folded.back() == u'\\') folded.pop_back();
  return folded;
}

std::u16string MemoryFileSystem::ResourceName(const WideChar* name) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  if (value >= 0x10000) return name;
  std::u16string number;
  for (uintptr_t rest = value;; rest /= 10) {
    number.insert(number.begin(), static_cast<char16_t>(u'0' + rest % 10));
    if (rest < 10) break;
  }
  return u"#" + number;
}

}  // namespace platform

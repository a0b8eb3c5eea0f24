/*
 * An in-memory FileSystem for tests, where any operation can be made to fail on demand. Files,
 * folders and resources are keyed by a folded path (ASCII lowered, '/' made '\', trailing
 * separators dropped), so lookups ignore case and separator style. An operation that reaches its
 * subject first asks Injected whether a registered failure applies, then checks its own rules.
 * Each FileSystem operation ends in Record, whose log CallCount counts. Open and Create map
 * increasing integer handles to an OpenFile holding the key, the name as given and a position,
 * which Read, Write, Seek, Close and CopyPermissions reach through Find.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Every status here carries systemCode 0, as none comes from the platform; kBadHandle is kOther,
// which DescribeIoStatus then shows as "input/output error".
constexpr IoStatus kSucceeded{};
constexpr IoStatus kNotFound{IoError::kNotFound, 0};
constexpr IoStatus kDenied{IoError::kAccessDenied, 0};
constexpr IoStatus kExists{IoError::kExists, 0};
constexpr IoStatus kBadHandle{IoError::kOther, 0};

}  // namespace

// The subject is folded like every key, so it matches whatever case or separators a call uses; an
// empty subject matches any name. Injected lets skip matching calls through, then fails the next
// times of them, and kAlways never runs out.
void MemoryFileSystem::FailOperation(Operation operation, const std::u16string& subject,
                                     uint32_t skip, uint32_t times, IoError error) {
  failures.push_back({operation, Fold(subject), skip, times, error});
}

// Replaces any file of that name and, unlike Create, needs no parent folder.
void MemoryFileSystem::AddFile(const std::u16string& path, std::vector<uint8_t> bytes,
                               bool readOnly) {
  files[Fold(path)] = File{std::move(bytes), readOnly};
}

void MemoryFileSystem::AddFolder(const std::u16string& path) {
  folders.insert(Fold(path));
}

// Keyed by module and by folded name and type joined by a newline; a numeric id is looked up as
// "#n" text, so a test registers it in that form.
void MemoryFileSystem::AddResource(ModuleHandle module, const std::u16string& name,
                                   const std::u16string& type, std::vector<uint8_t> bytes) {
  resources[{module, Fold(name) + u'\n' + Fold(type)}] = Resource{name, std::move(bytes)};
}

bool MemoryFileSystem::HasFile(const std::u16string& path) const {
  return files.count(Fold(path)) != 0;
}

bool MemoryFileSystem::HasFolder(const std::u16string& path) const {
  return folders.count(Fold(path)) != 0;
}

const std::vector<uint8_t>* MemoryFileSystem::FileContents(const std::u16string& path) const {
  const auto found = files.find(Fold(path));
  return found != files.end() ? &found->second.bytes : nullptr;
}

size_t MemoryFileSystem::CallCount(Operation operation) const {
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const Call& call) { return call.operation == operation; }));
}

uint32_t MemoryFileSystem::FilePermissions(const std::u16string& path) const {
  const auto found = files.find(Fold(path));
  return found != files.end() ? found->second.permissions : 0;
}

// *file is cleared first so each failure leaves kInvalidFileHandle. The modes that make files go
// to Create; the rest become kOpenForReading, kWriteExisting, or kOpenExisting for kReadWrite, the
// names FailOperation and CallCount use.
IoStatus MemoryFileSystem::Open(const WideChar* name, OpenMode mode, FileHandle* file) {
  *file = kInvalidFileHandle;
  const std::u16string key = Fold(name);
  if (mode == OpenMode::kCreateAlways || mode == OpenMode::kCreateNew) {
    return Create(key, name, mode, file);
  }
  const Operation operation = mode == OpenMode::kReadOnly        ? Operation::kOpenForReading
                              : mode == OpenMode::kWriteExisting ? Operation::kWriteExisting
                                                                 : Operation::kOpenExisting;
  IoStatus status = Injected(operation, key);
  const auto found = files.find(key);
  // A folder under the name answers kIsDirectory rather than kNotFound.
  if (status.ok() && found == files.end()) {
    status = folders.count(key) != 0 ? IoStatus{IoError::kIsDirectory, 0} : kNotFound;
  }
  // A read-only file cannot be opened for writing.
  if (status.ok() && mode != OpenMode::kReadOnly && found->second.readOnly) status = kDenied;
  if (status.ok()) {
    // Handles come from the increasing nextHandle; every open here, kWriteExisting included,
    // starts at position 0 with the contents kept.
    handles[nextHandle] = OpenFile{key, name, 0};
    *file = nextHandle++;
  }
  return Record(operation, name, status);
}

// Checks run in order: an injected failure; for kCreateNew, any file or folder of that name gives
// kExists; a folder gives kIsDirectory; a missing parent kNotFound; a read-only file kDenied.
IoStatus MemoryFileSystem::Create(const std::u16string& key, const WideChar* name, OpenMode mode,
                                  FileHandle* file) {
  const bool onlyNew = mode == OpenMode::kCreateNew;
  const Operation operation = onlyNew ? Operation::kCreateNew : Operation::kCreateAlways;
  IoStatus status = Injected(operation, key);
  const auto found = files.find(key);
  if (status.ok() && onlyNew && (found != files.end() || folders.count(key) != 0)) {
    status = kExists;
  }
  if (status.ok() && folders.count(key) != 0) status = IoStatus{IoError::kIsDirectory, 0};
  if (status.ok() && !ParentExists(key)) status = kNotFound;
  if (status.ok() && found != files.end() && found->second.readOnly) status = kDenied;
  if (status.ok()) {
    constexpr uint32_t kOwnerOnly = 0600;
    // The file is made or emptied and left writable, with 0600 for kCreateNew and
    // kNewFilePermissions otherwise.
    files[key] = File{{}, false, onlyNew ? kOwnerOnly : kNewFilePermissions};
    handles[nextHandle] = OpenFile{key, name, 0};
    *file = nextHandle++;
  }
  return Record(operation, name, status);
}

IoStatus MemoryFileSystem::Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kRead, u"", kBadHandle);
  const IoStatus status = Injected(Operation::kRead, open->key);
  if (!status.ok()) return Record(Operation::kRead, open->path, status);
  const std::vector<uint8_t>& bytes = files[open->key].bytes;
  // At or past the end the read succeeds with count 0. Example: 11 bytes, position 6, length 32
  // gives count 5 and position 11.
  if (open->position < bytes.size()) {
    *count = std::min<uint32_t>(length, static_cast<uint32_t>(bytes.size()) - open->position);
    std::memcpy(buffer, bytes.data() + open->position, *count);
    open->position += *count;
  }
  return Record(Operation::kRead, open->path, kSucceeded);
}

IoStatus MemoryFileSystem::Write(FileHandle file, const void* buffer, uint32_t length) {
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kWrite, u"", kBadHandle);
  const IoStatus status = Injected(Operation::kWrite, open->key);
  if (!status.ok()) return Record(Operation::kWrite, open->path, status);
  std::vector<uint8_t>& bytes = files[open->key].bytes;
  // Writing past the end grows the bytes, zero-filling any gap left by an earlier seek; writing
  // inside them only overwrites, so "HE" at 0 on 11 bytes keeps the size 11.
  if (bytes.size() < open->position + static_cast<size_t>(length)) {
    bytes.resize(open->position + static_cast<size_t>(length));
  }
  if (length != 0) std::memcpy(bytes.data() + open->position, buffer, length);
  open->position += length;
  return Record(Operation::kWrite, open->path, kSucceeded);
}

uint32_t MemoryFileSystem::Seek(FileHandle file, int32_t distance, SeekMethod method) {
  OpenFile* open = Find(file);
  if (open == nullptr) {
    Record(Operation::kSeek, u"", kBadHandle);
    return kInvalidSetFilePointer;
  }
  // Worked in 64 bits so a negative distance cannot wrap: at position 10 on 11 bytes, -20 from
  // kSeekCurrent gives -10.
  const int64_t base = method == kSeekBegin     ? 0
                       : method == kSeekCurrent ? int64_t{open->position}
                                                : int64_t(files[open->key].bytes.size());
  const int64_t target = base + distance;
  IoStatus status = Injected(Operation::kSeek, open->key);
  // Targets below 0, or at kInvalidSetFilePointer and above, fail, since that value marks failure;
  // seeking beyond the end is allowed. A failed seek leaves the position unchanged.
  if (status.ok() && (target < 0 || target >= kInvalidSetFilePointer)) status = kBadHandle;
  Record(Operation::kSeek, open->path, status);
  if (!status.ok()) return kInvalidSetFilePointer;
  open->position = static_cast<uint32_t>(target);
  return open->position;
}

IoStatus MemoryFileSystem::Close(FileHandle file) {
  OpenFile* open = Find(file);
  if (open == nullptr) return Record(Operation::kClose, u"", kBadHandle);
  // The path is copied before erase destroys the OpenFile holding it. An injected failure keeps
  // the handle open, so a test can close it again.
  const std::u16string path = open->path;
  const IoStatus status = Injected(Operation::kClose, open->key);
  if (status.ok()) handles.erase(file);
  return Record(Operation::kClose, path, status);
}

IoStatus MemoryFileSystem::CopyPermissions(FileHandle from, FileHandle to) {
  // No source gives kNewFilePermissions; a known source gives its bits masked to 0777, so 02640
  // becomes 0640. An unknown target, or a given but unknown source, is kBadHandle.
  const OpenFile* source = from == kInvalidFileHandle ? nullptr : Find(from);
  OpenFile* target = Find(to);
  if (target == nullptr || (from != kInvalidFileHandle && source == nullptr)) {
    return Record(Operation::kCopyPermissions, u"", kBadHandle);
  }
  const IoStatus status = Injected(Operation::kCopyPermissions, target->key);
  if (status.ok()) {
    constexpr uint32_t kPermissionBits = 0777;
    files[target->key].permissions =
        source != nullptr ? files[source->key].permissions & kPermissionBits : kNewFilePermissions;
  }
  return Record(Operation::kCopyPermissions, target->path, status);
}

uint32_t MemoryFileSystem::FileAttributes(const WideChar* name) {
  const std::u16string key = Fold(name);
  // Any injected failure is logged as kDenied, whatever its error, and yields
  // kInvalidFileAttributes.
  if (!Injected(Operation::kFileAttributes, key).ok()) {
    Record(Operation::kFileAttributes, name, kDenied);
    return kInvalidFileAttributes;
  }
  constexpr uint32_t kReadOnly = 0x01;
  constexpr uint32_t kNormal = 0x80;
  uint32_t attributes = kInvalidFileAttributes;
  // A folder wins over a file; files read 0x01 when read-only, else 0x80. No links or devices
  // exist here, so those bits never appear.
  if (folders.count(key) != 0) {
    attributes = kFileAttributeDirectory;
  } else if (const auto file = files.find(key); file != files.end()) {
    attributes = file->second.readOnly ? kReadOnly : kNormal;
  }
  Record(Operation::kFileAttributes, name,
         attributes != kInvalidFileAttributes ? kSucceeded : kNotFound);
  return attributes;
}

IoStatus MemoryFileSystem::MakeDirectory(const WideChar* name) {
  const std::u16string key = Fold(name);
  IoStatus status = Injected(Operation::kMakeDirectory, key);
  if (status.ok() && (folders.count(key) != 0 || files.count(key) != 0)) status = kExists;
  if (status.ok() && !ParentExists(key)) status = kNotFound;
  if (status.ok()) folders.insert(key);
  return Record(Operation::kMakeDirectory, name, status);
}

IoStatus MemoryFileSystem::RemoveFile(const WideChar* name) {
  const std::u16string key = Fold(name);
  const auto file = files.find(key);
  // Any open handle on the file makes removal fail with kDenied, as a read-only file does.
  const bool inUse = std::any_of(handles.begin(), handles.end(),
                                 [&](const auto& handle) { return handle.second.key == key; });
  IoStatus status = Injected(Operation::kRemoveFile, key);
  if (status.ok() && file == files.end()) status = kNotFound;
  if (status.ok() && (file->second.readOnly || inUse)) status = kDenied;
  if (status.ok()) files.erase(file);
  return Record(Operation::kRemoveFile, name, status);
}

IoStatus MemoryFileSystem::RemoveDirectory(const WideChar* name) {
  const std::u16string key = Fold(name);
  // Emptiness is tested by prefix on the key plus a backslash: removing "c:\a" gives kExists while
  // "c:\a\f.txt" exists, but "c:\ab" does not count.
  const std::u16string inside = key + u'\\';
  auto within = [&](const std::u16string& path) {
    return path.compare(0, inside.size(), inside) == 0;
  };
  const bool empty = std::none_of(files.begin(), files.end(),
                                  [&](const auto& file) { return within(file.first); }) &&
                     std::none_of(folders.begin(), folders.end(), within);
  IoStatus status = Injected(Operation::kRemoveDirectory, key);
  if (status.ok() && folders.count(key) == 0) status = kNotFound;
  if (status.ok() && !empty) status = kExists;
  if (status.ok()) folders.erase(key);
  return Record(Operation::kRemoveDirectory, name, status);
}

bool MemoryFileSystem::FindResourceBytes(ModuleHandle module, const WideChar* name,
                                         const WideChar* type, ResourceBytes* bytes) {
  const std::u16string subject = ResourceName(name);
  const auto found = resources.find({module, Fold(subject) + u'\n' + Fold(ResourceName(type))});
  // An injected failure matches by folded resource name alone, whatever the type.
  IoStatus status = Injected(Operation::kFindResource, Fold(subject));
  if (status.ok() && found == resources.end()) status = kNotFound;
  Record(Operation::kFindResource, subject, status);
  if (!status.ok()) return false;
  // An empty resource still has an address, as a mapped module's would.
  static const uint8_t kNoBytes = 0;
  const std::vector<uint8_t>& stored = found->second.bytes;
  // The pointer refers to the stored vector and holds until that resource is added again or this
  // object is destroyed.
  bytes->data = stored.empty() ? &kNoBytes : stored.data();
  bytes->size = static_cast<uint32_t>(stored.size());
  return true;
}

IoStatus MemoryFileSystem::Injected(Operation operation, const std::u16string& subject) {
  // Failures are tried in the order they were added. A matching entry with skip left lets the call
  // pass it and keeps looking, so a later entry may still fail this call; spent entries stay but
  // match nothing. Example: skip 1, times 1 passes the first read, fails the second, passes the
  // third.
  for (Failure& failure : failures) {
    if (failure.operation != operation) continue;
    if (!failure.subject.empty() && failure.subject != subject) continue;
    if (failure.skip > 0) {
      --failure.skip;
      continue;
    }
    if (failure.times == 0) continue;
    if (failure.times != kAlways) --failure.times;
    return IoStatus{failure.error, 0};
  }
  return kSucceeded;
}

IoStatus MemoryFileSystem::Record(Operation operation, const std::u16string& subject,
                                  IoStatus status) {
  // Logs the subject as given, not folded, and returns status unchanged so callers can return it
  // directly.
  calls.push_back({operation, subject, status.ok()});
  return status;
}

bool MemoryFileSystem::ParentExists(const std::u16string& key) const {
  // A key without a separator has no parent to check. An empty parent (a key like "\x") or a drive
  // like "c:" always exists; any other must be a registered folder.
  const size_t separator = key.rfind(u'\\');
  if (separator == std::u16string::npos) return true;
  const std::u16string parent = key.substr(0, separator);
  const bool isDrive = parent.size() == 2 && parent[1] == u':';
  return parent.empty() || isDrive || folders.count(parent) != 0;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Find(FileHandle file) {
  const auto found = handles.find(file);
  return found != handles.end() ? &found->second : nullptr;
}

std::u16string MemoryFileSystem::Fold(const std::u16string& path) {
  std::u16string folded = path;
  for (char16_t& unit : folded) {
    // Only ASCII A to Z are lowered. Trailing backslashes go, but a lone "\" is kept: "C:/Data/"
    // folds to "c:\data".
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit == u'/') unit = u'\\';
  }
  while (folded.size() > 1 && folded.back() == u'\\') folded.pop_back();
  return folded;
}

std::u16string MemoryFileSystem::ResourceName(const WideChar* name) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  // Values below 0x10000 are ids carried in the pointer itself and are never read through; they
  // become "#" and the decimal, so 24 gives "#24".
  if (value >= 0x10000) return name;
  std::u16string number;
  for (uintptr_t rest = value;; rest /= 10) {
    number.insert(number.begin(), static_cast<char16_t>(u'0' + rest % 10));
    if (rest < 10) break;
  }
  return u"#" + number;
}

}  // namespace platform

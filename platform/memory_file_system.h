#pragma once
// MemoryFileSystem: files, folders and module resources kept in memory, for tests. Every call is
// recorded, and any operation can be made to fail.
//
// Paths compare as on Windows: without regard to ASCII case, '/' and '\' alike. A file or folder
// can only be made inside an existing folder; a path with no folder part, or a drive ("c:"),
// always counts as existing. Sharing modes are not modelled.
//
// Failure injection: FailOperation(operation, subject, skip, times) makes calls of that
// operation fail. With a subject, only calls about that subject count: the path for calls by
// name, the path the handle was opened with for Read, Write, Seek and Close, the resource name
// for the resource calls. The first skip counted calls still succeed, the next times calls fail
// (kAlways: every later one). Examples:
//   fs.FailOperation(Operation::kCreateAlways);                    // no file can be created
//   fs.FailOperation(Operation::kMakeDirectory, u"c:\\ZENTTEMP");  // that folder cannot be made
//   fs.FailOperation(Operation::kWrite, u"out.bin", 2, 1);         // the third write fails once
//   fs.FailOperation(Operation::kFindResource, u"ZIVEDERAVO.EXE"); // the resource is missing
// A failing call has no effect: it returns the kernel's failure value (kInvalidFileHandle,
// false with a count of 0, kInvalidSetFilePointer, kInvalidFileAttributes, null or 0) and
// changes nothing; a failed Close leaves the handle open.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class MemoryFileSystem final : public FileSystem {
 public:
  enum class Operation {
    kOpenExisting,
    kCreateAlways,
    kRead,
    kWrite,
    kSeek,
    kClose,
    kFileAttributes,
    kMakeDirectory,
    kRemoveFile,
    kRemoveDirectory,
    kFindResource,
    kLoadResource,
    kResourceSize,
    kLockResource,
  };
  static constexpr uint32_t kAlways = 0xFFFFFFFFu;

  struct Call {
    Operation operation;
    std::u16string subject;  // as for failure injection
    bool succeeded;
  };

  void FailOperation(Operation operation, const std::u16string& subject = {}, uint32_t skip = 0,
                     uint32_t times = kAlways);
  void ClearFailures() { failures_.clear(); }

  // Contents. A read-only file cannot be opened (Open asks for write access) nor deleted.
  void AddFile(const std::u16string& path, std::vector<uint8_t> bytes, bool readOnly = false);
  void AddFolder(const std::u16string& path);
  // A name "#5" stands for the numeric id 5, as with the kernel.
  void AddResource(ModuleHandle module, const std::u16string& name, const std::u16string& type,
                   std::vector<uint8_t> bytes);

  bool HasFile(const std::u16string& path) const;
  bool HasFolder(const std::u16string& path) const;
  // The bytes of a file, or null when there is none.
  const std::vector<uint8_t>* FileContents(const std::u16string& path) const;
  size_t OpenHandleCount() const { return handles_.size(); }
  const std::vector<Call>& Calls() const { return calls_; }
  // How many calls of operation were made, failed ones included.
  size_t CallCount(Operation operation) const;

  FileHandle OpenExisting(const WideChar* name) override;
  FileHandle CreateAlways(const WideChar* name) override;
  bool Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override;
  bool Write(FileHandle file, const void* buffer, uint32_t length) override;
  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override;
  bool Close(FileHandle file) override;
  uint32_t FileAttributes(const WideChar* name) override;
  bool MakeDirectory(const WideChar* name) override;
  bool RemoveFile(const WideChar* name) override;
  bool RemoveDirectory(const WideChar* name) override;
  FoundResource FindModuleResource(ModuleHandle module, const WideChar* name,
                                   const WideChar* type) override;
  LoadedResource LoadModuleResource(ModuleHandle module, FoundResource found) override;
  uint32_t ModuleResourceSize(ModuleHandle module, FoundResource found) override;
  const void* LockModuleResource(LoadedResource loaded) override;

 private:
  struct File {
    std::vector<uint8_t> bytes;
    bool readOnly = false;
  };
  struct OpenFile {
    std::u16string key;   // folded path
    std::u16string path;  // as given, for the call record
    uint32_t position = 0;
  };
  struct Resource {
    std::u16string name;
    std::vector<uint8_t> bytes;
  };
  struct Failure {
    Operation operation;
    std::u16string subject;  // folded; empty for every call
    uint32_t skip;
    uint32_t times;
  };
  using ResourceKey = std::pair<ModuleHandle, std::u16string>;

  // Records the call and decides whether it is to fail by injection.
  bool Injected(Operation operation, const std::u16string& subject);
  bool Record(Operation operation, const std::u16string& subject, bool succeeded);
  bool ParentExists(const std::u16string& key) const;
  OpenFile* Find(FileHandle file);
  static std::u16string Fold(const std::u16string& path);
  static std::u16string ResourceName(const WideChar* name);

  std::map<std::u16string, File> files_;
  std::set<std::u16string> folders_;
  std::map<ResourceKey, Resource> resources_;  // key: module, folded "name\ntype"
  std::map<FileHandle, OpenFile> handles_;
  FileHandle nextHandle_ = 100;
  std::vector<Failure> failures_;
  std::vector<Call> calls_;
};

}  // namespace platform

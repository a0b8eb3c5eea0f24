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
// A failing call has no effect: it reports the given error (kAccessDenied unless said otherwise)
// or the kernel's failure value (kInvalidFileHandle, a count of 0, kInvalidSetFilePointer,
// kInvalidFileAttributes, false) and changes nothing; a failed Close leaves the handle open.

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
    kOpenExisting,    // Open for reading and writing
    kOpenForReading,  // Open for reading only
    kCreateAlways,
    kCreateNew,
    kWriteExisting,  // Open of an existing file for writing only
    kRead,
    kWrite,
    kSeek,
    kClose,
    kCopyPermissions,  // subject: the path of the file that receives them
    kFileAttributes,
    kMakeDirectory,
    kRemoveFile,
    kRemoveDirectory,
    kFindResource,
  };
  static constexpr uint32_t kAlways = 0xFFFFFFFFu;

  struct Call {
    Operation operation;
    std::u16string subject;  // as for failure injection
    bool succeeded;
  };

  void FailOperation(Operation operation, const std::u16string& subject = {}, uint32_t skip = 0,
                     uint32_t times = kAlways, IoError error = IoError::kAccessDenied);
  void ClearFailures() { failures.clear(); }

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
  // A file's permissions as POSIX mode bits: kNewFilePermissions for a file made by
  // kCreateAlways or AddFile, 0600 for one made by kCreateNew, or what CopyPermissions gave it.
  uint32_t FilePermissions(const std::u16string& path) const;
  static constexpr uint32_t kNewFilePermissions = 0644;
  size_t OpenHandleCount() const { return handles.size(); }
  const std::vector<Call>& Calls() const { return calls; }
  // How many calls of operation were made, failed ones included.
  size_t CallCount(Operation operation) const;

  IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) override;
  IoStatus Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override;
  IoStatus Write(FileHandle file, const void* buffer, uint32_t length) override;
  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override;
  IoStatus Close(FileHandle file) override;
  IoStatus CopyPermissions(FileHandle from, FileHandle to) override;
  uint32_t FileAttributes(const WideChar* name) override;
  IoStatus MakeDirectory(const WideChar* name) override;
  IoStatus RemoveFile(const WideChar* name) override;
  IoStatus RemoveDirectory(const WideChar* name) override;
  bool FindResourceBytes(ModuleHandle module, const WideChar* name, const WideChar* type,
                         ResourceBytes* bytes) override;

 private:
  struct File {
    std::vector<uint8_t> bytes;
    bool readOnly = false;
    uint32_t permissions = kNewFilePermissions;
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
    IoError error;
  };
  using ResourceKey = std::pair<ModuleHandle, std::u16string>;

  // The injected failure for this call, if one is due (ok() when not).
  IoStatus Injected(Operation operation, const std::u16string& subject);
  IoStatus Record(Operation operation, const std::u16string& subject, IoStatus status);
  IoStatus Create(const std::u16string& key, const WideChar* name, OpenMode mode, FileHandle* file);
  bool ParentExists(const std::u16string& key) const;
  OpenFile* Find(FileHandle file);
  static std::u16string Fold(const std::u16string& path);
  static std::u16string ResourceName(const WideChar* name);

  std::map<std::u16string, File> files;
  std::set<std::u16string> folders;
  std::map<ResourceKey, Resource> resources;  // key: module, folded "name\ntype"
  std::map<FileHandle, OpenFile> handles;
  FileHandle nextHandle = 100;
  std::vector<Failure> failures;
  std::vector<Call> calls;
};

}  // namespace platform

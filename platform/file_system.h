#pragma once
// The narrow interface through which the streams, the bootstrap and the tools reach files, folders
// and module resources. One implementation calls the Windows kernel, one serves a Linux host
// through POSIX, and one keeps everything in memory for tests, where any operation can be made to
// fail. FileSystemWrapper lets a variant override only the calls it changes.

#include <cstdint>

#include "platform/wide_text.h"

// windows.h makes RemoveDirectory a macro. Taking windows.h in here first (its include guard then
// keeps it from coming back) and dropping the macro keeps the member's name the same in every
// file, whatever that file includes later.
#ifdef _WIN32
#include <windows.h>
#undef RemoveDirectory
#endif

namespace platform {

// An open file. The Windows implementation stores the kernel's HANDLE here unchanged.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kInvalidFileHandle = -1;  // the kernel's INVALID_HANDLE_VALUE

using ModuleHandle = void*;  // a loaded module (HMODULE)

inline constexpr uint32_t kInvalidSetFilePointer = 0xFFFFFFFFu;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr uint32_t kFileAttributeDirectory = 0x10u;
inline constexpr uint32_t kFileAttributeDevice = 0x40u;  // a device, pipe or socket
// A symbolic link: the attributes are the link's own, not those of what it points to.
inline constexpr uint32_t kFileAttributeReparsePoint = 0x400u;

enum SeekMethod : uint32_t { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// Why a call failed, in the kinds that callers tell apart, with the platform's own code (errno or
// the Windows error) for the finer text.
enum class IoError : uint8_t {
  kNone,
  kNotFound,
  kAccessDenied,
  kExists,
  kIsDirectory,
  kNoSpace,
  kNameTooLong,
  kOther,
};

struct IoStatus {
  IoError error = IoError::kNone;
  int32_t systemCode = 0;  // 0 when the failure did not come from the platform

  bool ok() const { return error == IoError::kNone; }
};

enum class OpenMode : uint8_t {
  kReadWrite,     // an existing file, for reading and writing; others may only read it meanwhile
  kReadOnly,      // an existing file, for reading; others may read and write it meanwhile
  kCreateAlways,  // a file for writing, made or emptied
  // A new file for writing, made only where nothing stands under that name, not even a link.
  // Only its owner may use it until CopyPermissions says otherwise.
  kCreateNew,
  // An existing file or device for writing from its start, neither made nor emptied; never
  // through a symbolic link.
  kWriteExisting,
};

// A module resource's bytes, in place: they stay valid while the module is loaded.
struct ResourceBytes {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // *file receives the handle, or kInvalidFileHandle on failure.
  virtual IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) = 0;
  // Reads up to length bytes; *count receives how many, 0 at the end and after a failure.
  virtual IoStatus Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) = 0;
  virtual IoStatus Write(FileHandle file, const void* buffer, uint32_t length) = 0;
  // Moves the file position; the new position, or kInvalidSetFilePointer on failure.
  virtual uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) = 0;
  virtual IoStatus Close(FileHandle file) = 0;
  // Gives to the access permissions of from, never wider; from kInvalidFileHandle stands for a
  // new file's usual permissions. Windows files take their access from their folder: nothing to do.
  virtual IoStatus CopyPermissions(FileHandle from, FileHandle to) = 0;

  // Folders and files by name.
  // kInvalidFileAttributes if none. A symbolic link is not followed (kFileAttributeReparsePoint).
  virtual uint32_t FileAttributes(const WideChar* name) = 0;
  virtual IoStatus MakeDirectory(const WideChar* name) = 0;
  virtual IoStatus RemoveFile(const WideChar* name) = 0;
  virtual IoStatus RemoveDirectory(const WideChar* name) = 0;

  // The bytes of module's resource of that name and type; false when there is none. A name or
  // type below 0x10000 is a numeric id, as with the kernel.
  virtual bool FindResourceBytes(ModuleHandle module, const WideChar* name, const WideChar* type,
                                 ResourceBytes* bytes) = 0;
};

// Forwards every call to another file system; a variant derives from it and overrides only what
// it changes.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& wrapped) : target(wrapped) {}

  IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) override {
    return target.Open(name, mode, file);
  }
  IoStatus Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override {
    return target.Read(file, buffer, length, count);
  }
  IoStatus Write(FileHandle file, const void* buffer, uint32_t length) override {
    return target.Write(file, buffer, length);
  }
  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override {
    return target.Seek(file, distance, method);
  }
  IoStatus Close(FileHandle file) override { return target.Close(file); }
  IoStatus CopyPermissions(FileHandle from, FileHandle to) override {
    return target.CopyPermissions(from, to);
  }
  uint32_t FileAttributes(const WideChar* name) override { return target.FileAttributes(name); }
  IoStatus MakeDirectory(const WideChar* name) override { return target.MakeDirectory(name); }
  IoStatus RemoveFile(const WideChar* name) override { return target.RemoveFile(name); }
  IoStatus RemoveDirectory(const WideChar* name) override { return target.RemoveDirectory(name); }
  bool FindResourceBytes(ModuleHandle module, const WideChar* name, const WideChar* type,
                         ResourceBytes* bytes) override {
    return target.FindResourceBytes(module, name, type, bytes);
  }

 protected:
  FileSystem& target;
};

// The implementation for the platform this program was built for.
FileSystem& DefaultFileSystem();

// The program's own module, where "RSC://" names are looked up. The bootstrap records the
// instance handle it was started with; until then it is the module of the running program.
ModuleHandle OwnModule();
void SetOwnModule(ModuleHandle module);

}  // namespace platform

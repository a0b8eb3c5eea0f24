#pragma once
// The narrow interface through which the streams and the bootstrap reach files, folders and
// module resources. One implementation calls the Windows kernel, one serves a Linux host (files
// through POSIX, resources from a table linked into the program), and one keeps everything in
// memory for tests, where any operation can be made to fail.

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

using ModuleHandle = void*;    // a loaded module (HMODULE)
using FoundResource = void*;   // result of the resource search (HRSRC); null when missing
using LoadedResource = void*;  // a loaded resource (HGLOBAL); null when nothing was found

inline constexpr uint32_t kInvalidSetFilePointer = 0xFFFFFFFFu;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr uint32_t kFileAttributeDirectory = 0x10u;

enum SeekMethod : uint32_t { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading and writing, others may only read it meanwhile.
  // Returns kInvalidFileHandle on failure (missing, read-only, locked).
  virtual FileHandle OpenExisting(const WideChar* name) = 0;
  // Creates a file for writing, or empties an existing one. kInvalidFileHandle on failure.
  virtual FileHandle CreateAlways(const WideChar* name) = 0;
  // Reads up to length bytes; *count receives how many, 0 at the end and after a failure.
  virtual bool Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) = 0;
  // Writes length bytes; false when the platform reports a failure.
  virtual bool Write(FileHandle file, const void* buffer, uint32_t length) = 0;
  // Moves the file position; the new position, or kInvalidSetFilePointer on failure.
  virtual uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) = 0;
  virtual bool Close(FileHandle file) = 0;

  // Folders and files by name.
  virtual uint32_t FileAttributes(const WideChar* name) = 0;  // kInvalidFileAttributes if none
  virtual bool MakeDirectory(const WideChar* name) = 0;
  virtual bool RemoveFile(const WideChar* name) = 0;
  virtual bool RemoveDirectory(const WideChar* name) = 0;

  // Module resources, in the four steps of the kernel: find, load, size, lock. A module's
  // resource bytes stay valid, in place, while the module is loaded; nothing is released.
  virtual FoundResource FindModuleResource(ModuleHandle module, const WideChar* name,
                                           const WideChar* type) = 0;
  virtual LoadedResource LoadModuleResource(ModuleHandle module, FoundResource found) = 0;
  virtual uint32_t ModuleResourceSize(ModuleHandle module, FoundResource found) = 0;
  virtual const void* LockModuleResource(LoadedResource loaded) = 0;
};

// The implementation for the platform this program was built for.
FileSystem& DefaultFileSystem();

// The program's own module, where "RSC://" names are looked up. The bootstrap records the
// instance handle it was started with; until then it is the module of the running program.
ModuleHandle OwnModule();
void SetOwnModule(ModuleHandle module);

}  // namespace platform

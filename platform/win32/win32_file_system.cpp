// The kernel's own file, folder and resource calls, with the arguments the streams rely on.

#include <windows.h>

#include "platform/file_system.h"
#include "platform/no_destructor.h"
#include "platform/win32/api_text.h"

namespace platform {
namespace {

HANDLE Native(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

// Maps the thread's last Windows error to the portable error kind and keeps the raw code beside
// it; unlisted codes become kOther. It must run directly after the failing call, before anything
// else changes the last error.
IoStatus LastFailure() {
  const DWORD error = GetLastError();
  IoError kind = IoError::kOther;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      kind = IoError::kNotFound;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      kind = IoError::kAccessDenied;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
      kind = IoError::kExists;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      kind = IoError::kNoSpace;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      kind = IoError::kNameTooLong;
      break;
    default:
      break;
  }
  return IoStatus{kind, static_cast<int32_t>(error)};
}

// Success gives an empty status. On failure it reads the last error at once, so callers pass the
// call's result straight in.
IoStatus Result(BOOL succeeded) {
  return succeeded ? IoStatus{} : LastFailure();
}

// Implements FileSystem by calling the kernel directly. It has no fields, so one shared instance
// serves every caller.
class Win32FileSystem final : public FileSystem {
 public:
  // Each mode picks access, sharing and disposition for one CreateFileW call. The handle is stored
  // even on failure, when it is INVALID_HANDLE_VALUE.
  IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) override {
    HANDLE handle = INVALID_HANDLE_VALUE;
    switch (mode) {
      case OpenMode::kReadWrite:
        // Write access always: a file that cannot be written cannot be opened this way at all.
        handle = CreateFileW(ApiText(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        break;
      case OpenMode::kReadOnly:
        // Read-only access still lets others read and write the file meanwhile.
        handle = CreateFileW(ApiText(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
        break;
      case OpenMode::kCreateAlways:
        // CREATE_ALWAYS truncates an existing file or makes a new one.
        handle = CreateFileW(ApiText(name), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             0, nullptr);
        break;
      case OpenMode::kCreateNew:
        // CREATE_NEW fails on any existing name, a link included; nobody else may open it.
        handle = CreateFileW(ApiText(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        break;
      case OpenMode::kWriteExisting:
        // FILE_FLAG_OPEN_REPARSE_POINT opens a reparse point, such as a symbolic link, as itself
        // rather than what it points to.
        handle = CreateFileW(ApiText(name), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        break;
    }
    *file = reinterpret_cast<FileHandle>(handle);
    return Result(handle != INVALID_HANDLE_VALUE);
  }

  // count receives the bytes read even when the call fails. For a synchronous handle, success with
  // zero bytes means end of file.
  IoStatus Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override {
    DWORD done = 0;
    const BOOL succeeded = ReadFile(Native(file), buffer, length, &done, nullptr);
    *count = done;
    return Result(succeeded);
  }

  // The count written is dropped; the status comes from the call's result alone.
  IoStatus Write(FileHandle file, const void* buffer, uint32_t length) override {
    DWORD done = 0;
    return Result(WriteFile(Native(file), buffer, length, &done, nullptr));
  }

  // Returns the low 32 bits of the new position, or INVALID_SET_FILE_POINTER on failure.
  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override {
    return SetFilePointer(Native(file), distance, nullptr, method);
  }

  IoStatus Close(FileHandle file) override { return Result(CloseHandle(Native(file))); }

  // A new file already has its folder's access; there are no mode bits to carry.
  IoStatus CopyPermissions(FileHandle, FileHandle) override { return IoStatus{}; }

  // Returns INVALID_FILE_ATTRIBUTES when the name cannot be queried, for example when it does not
  // exist.
  uint32_t FileAttributes(const WideChar* name) override {
    return GetFileAttributesW(ApiText(name));
  }
  IoStatus MakeDirectory(const WideChar* name) override {
    return Result(CreateDirectoryW(ApiText(name), nullptr));
  }
  IoStatus RemoveFile(const WideChar* name) override { return Result(DeleteFileW(ApiText(name))); }
  IoStatus RemoveDirectory(const WideChar* name) override {
    return Result(::RemoveDirectoryW(ApiText(name)));
  }

  // The kernel's four steps: find, load, size, lock. Nothing is released: a module's resources
  // stay mapped while it is loaded.
  bool FindResourceBytes(ModuleHandle module, const WideChar* name, const WideChar* type,
                         ResourceBytes* bytes) override {
    const HMODULE searched = static_cast<HMODULE>(module);
    const HRSRC found = FindResourceW(searched, ApiText(name), ApiText(type));
    // Each step runs only if the previous one succeeded, so any failure leaves data null and
    // returns false with bytes untouched.
    const HGLOBAL loaded = found != nullptr ? LoadResource(searched, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return false;
    bytes->data = static_cast<const uint8_t*>(data);
    bytes->size = SizeofResource(searched, found);
    return true;
  }
};

// Null until SetOwnModule is called; while null, OwnModule falls back to the executable's module.
ModuleHandle ownModule = nullptr;

}  // namespace

FileSystem& DefaultFileSystem() {
  // Built on the first call and shared by every later caller.
  static NoDestructor<Win32FileSystem> fileSystem;
  return fileSystem.get();
}

ModuleHandle OwnModule() {
  // A null name gives the running executable's module, so a DLL that needs its own resources has
  // to call SetOwnModule first.
  return ownModule != nullptr ? ownModule : GetModuleHandleW(nullptr);
}

void SetOwnModule(ModuleHandle module) {
  ownModule = module;
}

}  // namespace platform

// The kernel's own file, folder and resource calls, with the arguments the streams rely on.

#include <windows.h>

#include "platform/file_system.h"

namespace platform {
namespace {

const wchar_t* Api(const WideChar* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
HANDLE Native(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}
FileHandle Wrap(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

class Win32FileSystem final : public FileSystem {
 public:
  FileHandle OpenExisting(const WideChar* name) override {
    // Write access always: a file that cannot be written cannot be opened at all.
    return Wrap(CreateFileW(Api(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  }

  FileHandle CreateAlways(const WideChar* name) override {
    return Wrap(CreateFileW(Api(name), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0,
                            nullptr));
  }

  bool Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override {
    DWORD done = 0;
    const BOOL succeeded = ReadFile(Native(file), buffer, length, &done, nullptr);
    *count = done;
    return succeeded != FALSE;
  }

  bool Write(FileHandle file, const void* buffer, uint32_t length) override {
    DWORD done = 0;
    return WriteFile(Native(file), buffer, length, &done, nullptr) != FALSE;
  }

  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override {
    return SetFilePointer(Native(file), distance, nullptr, method);
  }

  bool Close(FileHandle file) override { return CloseHandle(Native(file)) != FALSE; }

  uint32_t FileAttributes(const WideChar* name) override { return GetFileAttributesW(Api(name)); }
  bool MakeDirectory(const WideChar* name) override {
    return CreateDirectoryW(Api(name), nullptr) != FALSE;
  }
  bool RemoveFile(const WideChar* name) override { return DeleteFileW(Api(name)) != FALSE; }
  bool RemoveDirectory(const WideChar* name) override {
    return ::RemoveDirectoryW(Api(name)) != FALSE;
  }

  FoundResource FindModuleResource(ModuleHandle module, const WideChar* name,
                                   const WideChar* type) override {
    return FindResourceW(static_cast<HMODULE>(module), Api(name), Api(type));
  }
  LoadedResource LoadModuleResource(ModuleHandle module, FoundResource found) override {
    return LoadResource(static_cast<HMODULE>(module), static_cast<HRSRC>(found));
  }
  uint32_t ModuleResourceSize(ModuleHandle module, FoundResource found) override {
    return SizeofResource(static_cast<HMODULE>(module), static_cast<HRSRC>(found));
  }
  const void* LockModuleResource(LoadedResource loaded) override {
    return LockResource(static_cast<HGLOBAL>(loaded));
  }
};

ModuleHandle ownModule = nullptr;

}  // namespace

FileSystem& DefaultFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

ModuleHandle OwnModule() {
  return ownModule != nullptr ? ownModule : GetModuleHandleW(nullptr);
}

void SetOwnModule(ModuleHandle module) {
  ownModule = module;
}

}  // namespace platform

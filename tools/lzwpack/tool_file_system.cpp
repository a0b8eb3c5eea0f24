#include "tools/lzwpack/tool_file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace lzwpack {
namespace {

constexpr size_t kStdioBufferSize = 1 << 16;

bool IsStandardStreamName(const WideChar* name) {
  return name[0] == kStandardStreamName[0] && name[1] == 0;
}

std::FILE* AsFile(platform::FileHandle file) {
  return reinterpret_cast<std::FILE*>(file);
}

platform::FileHandle AsHandle(std::FILE* file) {
  return file == nullptr ? platform::kInvalidFileHandle
                         : reinterpret_cast<platform::FileHandle>(file);
}

bool IsStandardStream(std::FILE* file) {
  return file == stdin || file == stdout;
}

void UseBinaryMode(std::FILE* file) {
#ifdef _WIN32
  _setmode(_fileno(file), _O_BINARY);
#else
  (void)file;
#endif
}

std::FILE* OpenNamed(const WideChar* name, bool forWriting) {
#ifdef _WIN32
  return _wfopen(reinterpret_cast<const wchar_t*>(name), forWriting ? L"wb" : L"rb");
#else
  return std::fopen(WideToUtf8(name).c_str(), forWriting ? "wb" : "rb");
#endif
}

std::string ErrorText(int error) {
  return error == 0 ? "unknown error" : std::strerror(error);
}

}  // namespace

ToolFileSystem::ToolFileSystem(platform::FileSystem& hostFiles) : host(hostFiles) {}

platform::FileHandle ToolFileSystem::OpenExisting(const WideChar* name) {
  if (IsStandardStreamName(name)) {
    UseBinaryMode(stdin);
    return AsHandle(stdin);
  }
  errno = 0;
  std::FILE* file = OpenNamed(name, false);
  if (file == nullptr) {
    openFailure = ErrorText(errno);
    return platform::kInvalidFileHandle;
  }
  std::setvbuf(file, nullptr, _IOFBF, kStdioBufferSize);
  return AsHandle(file);
}

platform::FileHandle ToolFileSystem::CreateAlways(const WideChar* name) {
  if (IsStandardStreamName(name)) {
    UseBinaryMode(stdout);
    return AsHandle(stdout);
  }
  errno = 0;
  std::FILE* file = OpenNamed(name, true);
  if (file == nullptr) {
    openFailure = ErrorText(errno);
    return platform::kInvalidFileHandle;
  }
  std::setvbuf(file, nullptr, _IOFBF, kStdioBufferSize);
  return AsHandle(file);
}

bool ToolFileSystem::Read(platform::FileHandle file, void* buffer, uint32_t length,
                          uint32_t* count) {
  errno = 0;
  const size_t got = std::fread(buffer, 1, length, AsFile(file));
  *count = static_cast<uint32_t>(got);
  if (got < length && std::ferror(AsFile(file))) {
    if (readFailure.empty()) readFailure = ErrorText(errno);
    return false;
  }
  return true;
}

bool ToolFileSystem::Write(platform::FileHandle file, const void* buffer, uint32_t length) {
  errno = 0;
  if (std::fwrite(buffer, 1, length, AsFile(file)) == length) return true;
  if (writeFailure.empty()) writeFailure = ErrorText(errno);
  return false;
}

uint32_t ToolFileSystem::Seek(platform::FileHandle, int32_t, platform::SeekMethod) {
  // The tool only streams; a pipe could not seek anyway.
  return platform::kInvalidSetFilePointer;
}

bool ToolFileSystem::Close(platform::FileHandle file) {
  std::FILE* stdioFile = AsFile(file);
  errno = 0;
  const bool closed =
      IsStandardStream(stdioFile) ? std::fflush(stdioFile) == 0 : std::fclose(stdioFile) == 0;
  if (!closed && writeFailure.empty()) writeFailure = ErrorText(errno);
  return closed;
}

uint32_t ToolFileSystem::FileAttributes(const WideChar* name) {
  return host.FileAttributes(name);
}

bool ToolFileSystem::MakeDirectory(const WideChar* name) {
  return host.MakeDirectory(name);
}

bool ToolFileSystem::RemoveFile(const WideChar* name) {
  return host.RemoveFile(name);
}

bool ToolFileSystem::RemoveDirectory(const WideChar* name) {
  return host.RemoveDirectory(name);
}

platform::FoundResource ToolFileSystem::FindModuleResource(platform::ModuleHandle module,
                                                           const WideChar* name,
                                                           const WideChar* type) {
  return host.FindModuleResource(module, name, type);
}

platform::LoadedResource ToolFileSystem::LoadModuleResource(platform::ModuleHandle module,
                                                            platform::FoundResource found) {
  return host.LoadModuleResource(module, found);
}

uint32_t ToolFileSystem::ModuleResourceSize(platform::ModuleHandle module,
                                            platform::FoundResource found) {
  return host.ModuleResourceSize(module, found);
}

const void* ToolFileSystem::LockModuleResource(platform::LoadedResource loaded) {
  return host.LockModuleResource(loaded);
}

}  // namespace lzwpack

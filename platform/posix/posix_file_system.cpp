// Files through POSIX; module resources from the table of registered byte ranges.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/module_resources.h"

namespace platform {
namespace {

int Descriptor(FileHandle file) {
  return static_cast<int>(file);
}

class PosixFileSystem final : public FileSystem {
 public:
  FileHandle OpenExisting(const WideChar* name) override {
    // Read and write access, as on Windows: a file that cannot be written cannot be opened.
    return Result(open(WideToUtf8(name).c_str(), O_RDWR | O_CLOEXEC));
  }

  FileHandle CreateAlways(const WideChar* name) override {
    return Result(open(WideToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  }

  bool Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override {
    *count = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (*count < length) {
      const ssize_t done = read(Descriptor(file), bytes + *count, length - *count);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) {
        *count = 0;  // as the kernel reports a failed read
        return false;
      }
      if (done == 0) break;
      *count += static_cast<uint32_t>(done);
    }
    return true;
  }

  bool Write(FileHandle file, const void* buffer, uint32_t length) override {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    uint32_t written = 0;
    while (written < length) {
      const ssize_t done = write(Descriptor(file), bytes + written, length - written);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      written += static_cast<uint32_t>(done);
    }
    return true;
  }

  uint32_t Seek(FileHandle file, int32_t distance, SeekMethod method) override {
    const int whence = method == kSeekBegin     ? SEEK_SET
                       : method == kSeekCurrent ? SEEK_CUR
                       : method == kSeekEnd     ? SEEK_END
                                                : -1;
    if (whence < 0) return kInvalidSetFilePointer;
    const off_t position = lseek(Descriptor(file), distance, whence);
    if (position < 0 || position >= static_cast<off_t>(kInvalidSetFilePointer)) {
      return kInvalidSetFilePointer;
    }
    return static_cast<uint32_t>(position);
  }

  bool Close(FileHandle file) override { return close(Descriptor(file)) == 0; }

  uint32_t FileAttributes(const WideChar* name) override {
    struct stat status;
    if (stat(WideToUtf8(name).c_str(), &status) != 0) return kInvalidFileAttributes;
    constexpr uint32_t kNormalFile = 0x80;
    return S_ISDIR(status.st_mode) ? kFileAttributeDirectory : kNormalFile;
  }
  bool MakeDirectory(const WideChar* name) override {
    return mkdir(WideToUtf8(name).c_str(), 0777) == 0;
  }
  bool RemoveFile(const WideChar* name) override { return unlink(WideToUtf8(name).c_str()) == 0; }
  bool RemoveDirectory(const WideChar* name) override {
    return rmdir(WideToUtf8(name).c_str()) == 0;
  }

  FoundResource FindModuleResource(ModuleHandle module, const WideChar* name,
                                   const WideChar* type) override {
    return const_cast<ModuleResource*>(FindRegisteredResource(module, name, type));
  }
  LoadedResource LoadModuleResource(ModuleHandle, FoundResource found) override { return found; }
  uint32_t ModuleResourceSize(ModuleHandle, FoundResource found) override {
    return found != nullptr ? static_cast<const ModuleResource*>(found)->size : 0;
  }
  const void* LockModuleResource(LoadedResource loaded) override {
    return loaded != nullptr ? static_cast<const ModuleResource*>(loaded)->data : nullptr;
  }

 private:
  static FileHandle Result(int descriptor) {
    return descriptor < 0 ? kInvalidFileHandle : static_cast<FileHandle>(descriptor);
  }
};

// The host has no loaded module; this object's address stands for the program's own.
char programModule;
ModuleHandle ownModule = &programModule;

}  // namespace

FileSystem& DefaultFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

ModuleHandle OwnModule() {
  return ownModule;
}

void SetOwnModule(ModuleHandle module) {
  ownModule = module;
}

}  // namespace platform

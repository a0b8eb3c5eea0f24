// Files through POSIX. A Linux host has no module resources.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/no_destructor.h"

namespace platform {
namespace {

int Descriptor(FileHandle file) {
  return static_cast<int>(file);
}

IoStatus Failure(int error) {
  IoError kind = IoError::kOther;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      kind = IoError::kNotFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      kind = IoError::kAccessDenied;
      break;
    case EEXIST:
    case ENOTEMPTY:
      kind = IoError::kExists;
      break;
    case EISDIR:
      kind = IoError::kIsDirectory;
      break;
    case ENOSPC:
    case EDQUOT:
      kind = IoError::kNoSpace;
      break;
    case ENAMETOOLONG:
      kind = IoError::kNameTooLong;
      break;
    default:
      break;
  }
  return IoStatus{kind, error};
}

IoStatus Result(bool succeeded) {
  return succeeded ? IoStatus{} : Failure(errno);
}

class PosixFileSystem final : public FileSystem {
 public:
  IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) override {
    // Read and write access for kReadWrite, as on Windows: a file that cannot be written cannot
    // be opened that way.
    const int flags = mode == OpenMode::kReadOnly    ? O_RDONLY
                      : mode == OpenMode::kReadWrite ? O_RDWR
                                                     : O_WRONLY | O_CREAT | O_TRUNC;
    const int descriptor = open(WideToUtf8(name).c_str(), flags | O_CLOEXEC, 0666);
    *file = descriptor < 0 ? kInvalidFileHandle : static_cast<FileHandle>(descriptor);
    return Result(descriptor >= 0);
  }

  IoStatus Read(FileHandle file, void* buffer, uint32_t length, uint32_t* count) override {
    *count = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (*count < length) {
      const ssize_t done = read(Descriptor(file), bytes + *count, length - *count);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) {
        const IoStatus status = Failure(errno);
        *count = 0;  // as the kernel reports a failed read
        return status;
      }
      if (done == 0) break;
      *count += static_cast<uint32_t>(done);
    }
    return IoStatus{};
  }

  IoStatus Write(FileHandle file, const void* buffer, uint32_t length) override {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    uint32_t written = 0;
    while (written < length) {
      const ssize_t done = write(Descriptor(file), bytes + written, length - written);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return Failure(errno);
      if (done == 0) return Failure(ENOSPC);
      written += static_cast<uint32_t>(done);
    }
    return IoStatus{};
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

  IoStatus Close(FileHandle file) override { return Result(close(Descriptor(file)) == 0); }

  uint32_t FileAttributes(const WideChar* name) override {
    struct stat status;
    if (stat(WideToUtf8(name).c_str(), &status) != 0) return kInvalidFileAttributes;
    constexpr uint32_t kNormalFile = 0x80;
    return S_ISDIR(status.st_mode) ? kFileAttributeDirectory : kNormalFile;
  }
  IoStatus MakeDirectory(const WideChar* name) override {
    return Result(mkdir(WideToUtf8(name).c_str(), 0777) == 0);
  }
  IoStatus RemoveFile(const WideChar* name) override {
    return Result(unlink(WideToUtf8(name).c_str()) == 0);
  }
  IoStatus RemoveDirectory(const WideChar* name) override {
    return Result(rmdir(WideToUtf8(name).c_str()) == 0);
  }

  bool FindResourceBytes(ModuleHandle, const WideChar*, const WideChar*, ResourceBytes*) override {
    return false;
  }
};

// The host has no loaded module; this object's address stands for the program's own.
char programModule;
ModuleHandle ownModule = &programModule;

}  // namespace

FileSystem& DefaultFileSystem() {
  static NoDestructor<PosixFileSystem> fileSystem;
  return fileSystem.get();
}

ModuleHandle OwnModule() {
  return ownModule;
}

void SetOwnModule(ModuleHandle module) {
  ownModule = module;
}

}  // namespace platform

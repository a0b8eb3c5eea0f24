// Files through POSIX. A Linux host has no module resources.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadWrite:
      // Read and write access, as on Windows: a file that cannot be written cannot be opened so.
      return O_RDWR;
    case OpenMode::kReadOnly:
      return O_RDONLY;
    case OpenMode::kCreateAlways:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kCreateNew:
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::kWriteExisting:
      return O_WRONLY | O_NOFOLLOW;
  }
  return O_RDONLY;
}

mode_t CreatedPermissions(OpenMode mode) {
  return mode == OpenMode::kCreateNew ? 0600 : 0666;
}

class PosixFileSystem final : public FileSystem {
 public:
  IoStatus Open(const WideChar* name, OpenMode mode, FileHandle* file) override {
    const int descriptor =
        open(WideToUtf8(name).c_str(), OpenFlags(mode) | O_CLOEXEC, CreatedPermissions(mode));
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

  IoStatus CopyPermissions(FileHandle from, FileHandle to) override {
    struct stat target;
    if (fstat(Descriptor(to), &target) != 0) return Failure(errno);
    mode_t permissions = 0;
    if (from == kInvalidFileHandle) {
      // The mask can only be read by setting it; it is put back at once.
      const mode_t mask = umask(0);
      umask(mask);
      permissions = 0666 & ~mask;
    } else {
      struct stat source;
      if (fstat(Descriptor(from), &source) != 0) return Failure(errno);
      // No set-id or sticky bits, and group bits only for the same group: a copy that could not
      // keep the group must not open the file to another one.
      permissions = source.st_mode & 0777;
      if (source.st_gid != target.st_gid) permissions &= ~static_cast<mode_t>(0070);
    }
    return Result(fchmod(Descriptor(to), permissions) == 0);
  }

  uint32_t FileAttributes(const WideChar* name) override {
    struct stat status;
    const std::string path = WideToUtf8(name);
    if (lstat(path.c_str(), &status) != 0) return kInvalidFileAttributes;
    if (S_ISLNK(status.st_mode)) {
      // As Windows reports a link: its own kind, with the folder bit of what it points to.
      const bool toFolder = stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
      return kFileAttributeReparsePoint | (toFolder ? kFileAttributeDirectory : 0);
    }
    constexpr uint32_t kNormalFile = 0x80;
    if (S_ISDIR(status.st_mode)) return kFileAttributeDirectory;
    return S_ISREG(status.st_mode) ? kNormalFile : kFileAttributeDevice;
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

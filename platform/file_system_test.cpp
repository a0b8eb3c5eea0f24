// The platform's own file system on real files in a temporary folder (natively and under Wine).

#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/api_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

namespace platform {
namespace {

// Each test runs against the platform's real file system inside a fresh TempFolder; SetUp stops
// the test when folder.Made() is false, so no case works on a folder that is not there.
class RealFileSystem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Made()); }
  // Checks the Open contract on the way: the status is ok exactly when a real handle comes back,
  // so a mismatch fails the test even where the caller only looks at the handle.
  FileHandle OpenFile(const std::u16string& path, OpenMode mode) {
    FileHandle file = kInvalidFileHandle;
    const IoStatus status = files.Open(path.c_str(), mode, &file);
    EXPECT_EQ(status.ok(), file != kInvalidFileHandle);
    return file;
  }

  FileSystem& files = DefaultFileSystem();
  TempFolder folder;
};

TEST_F(RealFileSystem, CreateWriteReopenReadSeek) {
  const std::u16string path = folder.File(u"data.bin");
  FileHandle file = OpenFile(path, OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Write(file, "hello world", 11).ok());
  EXPECT_TRUE(files.Close(file).ok());

  file = OpenFile(path, OpenMode::kReadWrite);
  ASSERT_NE(file, kInvalidFileHandle);
  char buffer[32] = {};
  uint32_t count = 0;
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(std::memcmp(buffer, "hello world", 11), 0);
  // A read at the end of the file still succeeds; only the count of 0 marks the end.
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 0u);  // the end of the file
  EXPECT_EQ(files.Seek(file, 6, kSeekBegin), 6u);
  // On the 11-byte file, 1 back from the end is 10; 20 back from 10 would be -10, before the
  // start, so the next seek fails with kInvalidSetFilePointer.
  EXPECT_EQ(files.Seek(file, -1, kSeekEnd), 10u);
  EXPECT_EQ(files.Seek(file, -20, kSeekCurrent), kInvalidSetFilePointer);
  EXPECT_TRUE(files.Close(file).ok());

  // Create empties what was there.
  file = OpenFile(path, OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Close(file).ok());
  file = OpenFile(path, OpenMode::kReadWrite);
  // Reading nothing from the reopened file shows that kCreateAlways emptied the 11 bytes rather
  // than only opening them.
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(files.Close(file).ok());
}

TEST_F(RealFileSystem, OpenFailsOnAMissingFile) {
  const std::u16string path = folder.File(u"missing.bin");
  // The handle starts at 0 so the check below proves Open itself writes kInvalidFileHandle on
  // failure; systemCode must be nonzero because this failure comes from the platform.
  FileHandle file = 0;
  const IoStatus status = files.Open(path.c_str(), OpenMode::kReadOnly, &file);
  EXPECT_EQ(file, kInvalidFileHandle);
  EXPECT_EQ(status.error, IoError::kNotFound);
  EXPECT_NE(status.systemCode, 0);
  EXPECT_EQ(files.FileAttributes(path.c_str()), kInvalidFileAttributes);
}

TEST_F(RealFileSystem, OpenFailsOnAReadOnlyFile) {
  const std::u16string path = folder.File(u"locked.bin");
  FileHandle file = OpenFile(path, OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  files.Close(file);
#ifdef _WIN32
  const wchar_t* name = ApiText(path.c_str());
  ASSERT_TRUE(SetFileAttributesW(name, FILE_ATTRIBUTE_READONLY));
  // Wine maps the attribute to file permissions, which do not hold for root.
  const HANDLE probe = CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The probe opened the file for writing, so the attribute is not enforced here: clear it and
  // skip rather than report a false failure.
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "read-only files are writable here";
  }
#else
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ASSERT_EQ(chmod(WideToUtf8(path.c_str()).c_str(), 0444), 0);
#endif
  EXPECT_EQ(OpenFile(path, OpenMode::kReadWrite), kInvalidFileHandle);
  // Reading alone is still allowed.
  const FileHandle reader = OpenFile(path, OpenMode::kReadOnly);
  EXPECT_NE(reader, kInvalidFileHandle);
  files.Close(reader);
#ifdef _WIN32
  // Clears the attribute again, since Windows will not delete a read-only file.
  SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST_F(RealFileSystem, FoldersAndFilesByName) {
  const std::u16string inner = folder.File(u"inner");
  const std::u16string inside = inner + u"/file.txt";
  ASSERT_TRUE(files.MakeDirectory(inner.c_str()).ok());
  EXPECT_EQ(files.MakeDirectory(inner.c_str()).error, IoError::kExists);
  EXPECT_EQ(files.FileAttributes(inner.c_str()) & kFileAttributeDirectory, kFileAttributeDirectory);
  const FileHandle file = OpenFile(inside, OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  files.Close(file);
  EXPECT_EQ(files.FileAttributes(inside.c_str()) & kFileAttributeDirectory, 0u);
  EXPECT_FALSE(files.RemoveDirectory(inner.c_str()).ok());  // not empty
  EXPECT_TRUE(files.RemoveFile(inside.c_str()).ok());
  // The second removal of the same file reports kNotFound; after it the folder is empty and can
  // go.
  EXPECT_EQ(files.RemoveFile(inside.c_str()).error, IoError::kNotFound);
  EXPECT_TRUE(files.RemoveDirectory(inner.c_str()).ok());
  EXPECT_EQ(files.FileAttributes(inner.c_str()), kInvalidFileAttributes);
}

TEST_F(RealFileSystem, CreateNewMakesOnlyNewFilesAndWriteExistingNeverEmpties) {
  const std::u16string path = folder.File(u"new.bin");
  FileHandle file = OpenFile(path, OpenMode::kCreateNew);
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Write(file, "hello world", 11).ok());
  EXPECT_TRUE(files.Close(file).ok());
  FileHandle again = kInvalidFileHandle;
  // kCreateNew refuses a name that already holds a file, and leaves the handle invalid.
  EXPECT_EQ(files.Open(path.c_str(), OpenMode::kCreateNew, &again).error, IoError::kExists);
  EXPECT_EQ(again, kInvalidFileHandle);

  file = OpenFile(path, OpenMode::kWriteExisting);
  ASSERT_NE(file, kInvalidFileHandle);
  // kWriteExisting starts at offset 0 and does not empty the file, so writing "HE" over "hello
  // world" leaves "HEllo world".
  EXPECT_TRUE(files.Write(file, "HE", 2).ok());
  EXPECT_TRUE(files.Close(file).ok());
  file = OpenFile(path, OpenMode::kReadOnly);
  char buffer[16] = {};
  uint32_t count = 0;
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(std::string(buffer, count), "HEllo world");
  files.Close(file);

  const std::u16string missing = folder.File(u"missing.bin");
  FileHandle none = kInvalidFileHandle;
  // kWriteExisting never makes a file: on a missing name it reports kNotFound and nothing appears
  // afterwards.
  EXPECT_EQ(files.Open(missing.c_str(), OpenMode::kWriteExisting, &none).error, IoError::kNotFound);
  EXPECT_EQ(files.FileAttributes(missing.c_str()), kInvalidFileAttributes);
}

#ifndef _WIN32
TEST_F(RealFileSystem, NewFilesAndWritesNeverGoThroughALink) {
  const std::u16string target = folder.File(u"target");
  const std::u16string link = folder.File(u"link");
  // The link points at a target that does not exist yet, so a kCreateNew that followed it would
  // make target.
  ASSERT_EQ(symlink(WideToUtf8(target.c_str()).c_str(), WideToUtf8(link.c_str()).c_str()), 0);
  FileHandle file = kInvalidFileHandle;
  EXPECT_EQ(files.Open(link.c_str(), OpenMode::kCreateNew, &file).error, IoError::kExists);
  EXPECT_EQ(files.FileAttributes(target.c_str()), kInvalidFileAttributes) << "made through it";

  file = OpenFile(target, OpenMode::kCreateAlways);
  files.Close(file);
  // Now the target exists, yet kWriteExisting through the link is still refused and the handle
  // stays invalid.
  EXPECT_FALSE(files.Open(link.c_str(), OpenMode::kWriteExisting, &file).ok());
  EXPECT_EQ(file, kInvalidFileHandle);
}

TEST_F(RealFileSystem, AttributesTellLinksDevicesAndPipesApart) {
  const std::u16string plain = folder.File(u"plain");
  const std::u16string pipe = folder.File(u"pipe");
  const std::u16string toFolder = folder.File(u"to-folder");
  const std::u16string dangling = folder.File(u"dangling");
  files.Close(OpenFile(plain, OpenMode::kCreateAlways));
  ASSERT_EQ(mkfifo(WideToUtf8(pipe.c_str()).c_str(), 0600), 0);
  ASSERT_EQ(symlink("/", WideToUtf8(toFolder.c_str()).c_str()), 0);
  ASSERT_EQ(symlink("nowhere", WideToUtf8(dangling.c_str()).c_str()), 0);
  // A plain file reads 0x80, the value MemoryFileSystem names kNormal; a FIFO and /dev/null both
  // carry the device bit; a link carries the reparse bit, plus the directory bit when it leads to
  // a folder as "/" does.
  const struct {
    std::u16string path;
    uint32_t attributes;
  } cases[] = {
      {plain, 0x80},
      {folder.Path(), kFileAttributeDirectory},
      {pipe, kFileAttributeDevice},
      {u"/dev/null", kFileAttributeDevice},
      {toFolder, kFileAttributeReparsePoint | kFileAttributeDirectory},
      {dangling, kFileAttributeReparsePoint},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.FileAttributes(c.path.c_str()), c.attributes) << WideToUtf8(c.path.c_str());
  }
}

TEST_F(RealFileSystem, PermissionsAreCopiedNeverWiderOrTakenFromTheMask) {
  const std::u16string source = folder.File(u"source");
  const std::u16string target = folder.File(u"target");
  const FileHandle from = OpenFile(source, OpenMode::kCreateAlways);
  const FileHandle to = OpenFile(target, OpenMode::kCreateNew);
  auto permissions = [](const std::u16string& path) {
    struct stat status {};
    stat(WideToUtf8(path.c_str()).c_str(), &status);
    return status.st_mode & 07777;
  };
  EXPECT_EQ(permissions(target), 0600u);  // private while it is written

  // Source mode 02640 copies as 0640: the set-group-id bit is dropped and the rest kept.
  ASSERT_EQ(chmod(WideToUtf8(source.c_str()).c_str(), 02640), 0);
  EXPECT_TRUE(files.CopyPermissions(from, to).ok());
  EXPECT_EQ(permissions(target), 0640u);  // no set-id bit

  // With no source the mode comes from the umask: 0666 less 002 gives 0664. umask returns the
  // previous mask, restored at once so later file creation in the process is unaffected.
  const mode_t savedMask = umask(002);
  EXPECT_TRUE(files.CopyPermissions(kInvalidFileHandle, to).ok());
  umask(savedMask);
  EXPECT_EQ(permissions(target), 0664u);

  // Group bits meant for another group than the copy's are not given to the copy's group.
  const std::string sourceName = WideToUtf8(source.c_str());
  // Moving the source to a group the caller is not in may be refused, and then this part is passed
  // over; when it succeeds, 0664 copies as 0604, the group's bits cleared and the others' read bit
  // kept.
  if (chown(sourceName.c_str(), static_cast<uid_t>(-1), getegid() + 1000) == 0) {
    ASSERT_EQ(chmod(sourceName.c_str(), 0664), 0);
    EXPECT_TRUE(files.CopyPermissions(from, to).ok());
    EXPECT_EQ(permissions(target), 0604u);
  }
  files.Close(from);
  files.Close(to);
}
#endif

// OwnModule starts as the running program's module, never null; any address given to SetOwnModule
// comes back as is, and the original is put back so later tests see the default.
TEST(OwnModule, RecordedModuleReplacesTheDefault) {
  const ModuleHandle original = OwnModule();
  EXPECT_NE(original, nullptr);
  int standIn = 0;
  SetOwnModule(&standIn);
  EXPECT_EQ(OwnModule(), &standIn);
  SetOwnModule(original);
}

}  // namespace
}  // namespace platform

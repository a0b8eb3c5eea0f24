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

namespace platform {
namespace {

class RealFileSystem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Made()); }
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
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 0u);  // the end of the file
  EXPECT_EQ(files.Seek(file, 6, kSeekBegin), 6u);
  EXPECT_EQ(files.Seek(file, -1, kSeekEnd), 10u);
  EXPECT_EQ(files.Seek(file, -20, kSeekCurrent), kInvalidSetFilePointer);
  EXPECT_TRUE(files.Close(file).ok());

  // Create empties what was there.
  file = OpenFile(path, OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Close(file).ok());
  file = OpenFile(path, OpenMode::kReadWrite);
  EXPECT_TRUE(files.Read(file, buffer, sizeof buffer, &count).ok());
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(files.Close(file).ok());
}

TEST_F(RealFileSystem, OpenFailsOnAMissingFile) {
  const std::u16string path = folder.File(u"missing.bin");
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
  EXPECT_EQ(files.RemoveFile(inside.c_str()).error, IoError::kNotFound);
  EXPECT_TRUE(files.RemoveDirectory(inner.c_str()).ok());
  EXPECT_EQ(files.FileAttributes(inner.c_str()), kInvalidFileAttributes);
}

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

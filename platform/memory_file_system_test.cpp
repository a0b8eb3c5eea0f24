// The in-memory file system that other tests stand on: its Windows-like rules and its failure
// injection.

#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Operation = MemoryFileSystem::Operation;

// Starts from kInvalidFileHandle, so a refused open returns that value whatever Open does to the
// handle, and callers can compare with it instead of checking the status.
FileHandle OpenFile(FileSystem& files, const std::u16string& path, OpenMode mode) {
  FileHandle file = kInvalidFileHandle;
  files.Open(path.c_str(), mode, &file);
  return file;
}

TEST(MemoryFileSystem, FoldersFilesAndPathsAsOnWindows) {
  MemoryFileSystem files;
  // Refused because c:\ZENTTEMP does not exist yet; a file can only be made inside an existing
  // folder, while the drive "c:" itself always counts as existing.
  EXPECT_EQ(OpenFile(files, u"c:\\ZENTTEMP\\setup.exe", OpenMode::kCreateAlways),
            kInvalidFileHandle);  // no folder
  EXPECT_TRUE(files.MakeDirectory(u"c:\\ZENTTEMP").ok());
  // Paths are folded before comparison, ignoring ASCII case and taking '/' as '\', so this names
  // the folder just made.
  EXPECT_FALSE(files.MakeDirectory(u"C:/zenttemp").ok());  // same folder, other spelling
  EXPECT_EQ(files.FileAttributes(u"c:\\ZENTTEMP"), kFileAttributeDirectory);
  const FileHandle file = OpenFile(files, u"c:\\ZENTTEMP\\setup.exe", OpenMode::kCreateAlways);
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Write(file, "MZ", 2).ok());
  // Refused while the handle from the create above is still open.
  EXPECT_FALSE(files.RemoveFile(u"c:\\ZENTTEMP\\setup.exe").ok());  // still open
  EXPECT_TRUE(files.Close(file).ok());
  EXPECT_EQ(files.OpenHandleCount(), 0u);
  EXPECT_FALSE(files.RemoveDirectory(u"c:\\ZENTTEMP").ok());  // not empty
  // FileContents folds its path too, so this spelling finds the two bytes written.
  EXPECT_EQ(*files.FileContents(u"C:\\zenttemp\\SETUP.EXE"), (std::vector<uint8_t>{'M', 'Z'}));
  EXPECT_TRUE(files.RemoveFile(u"c:\\ZENTTEMP\\setup.exe").ok());
  EXPECT_TRUE(files.RemoveDirectory(u"c:\\ZENTTEMP").ok());
  EXPECT_FALSE(files.HasFolder(u"c:\\ZENTTEMP"));
}

TEST(MemoryFileSystem, InjectedFailuresCountSkipsTimesAndSubjects) {
  MemoryFileSystem files;
  // Subject b.bin, skip 1, times 2: of the writes to b, the first succeeds, the second and third
  // fail with kNoSpace, and every later one succeeds again; writes to a.bin do not count toward
  // the skip.
  files.FailOperation(Operation::kWrite, u"b.bin", 1, 2, IoError::kNoSpace);
  const FileHandle a = OpenFile(files, u"a.bin", OpenMode::kCreateAlways);
  const FileHandle b = OpenFile(files, u"b.bin", OpenMode::kCreateAlways);
  std::vector<IoError> results;
  for (int write = 0; write < 5; ++write) {
    EXPECT_TRUE(files.Write(a, "x", 1).ok());  // another subject never fails
    results.push_back(files.Write(b, "y", 1).error);
  }
  EXPECT_EQ(results, (std::vector<IoError>{IoError::kNone, IoError::kNoSpace, IoError::kNoSpace,
                                           IoError::kNone, IoError::kNone}));
  // Five one-byte writes with two failures leave 3 bytes.
  EXPECT_EQ(files.FileContents(u"b.bin")->size(), 3u);  // failed writes change nothing

  // With no subject and the default kAlways, every Read on any handle fails until the failures are
  // cleared.
  files.FailOperation(Operation::kRead);
  // Starts at 7 so the test can see the failing Read set it to 0, as the kernel reports a failed
  // read.
  uint32_t count = 7;
  char byte = 0;
  const FileHandle reader = OpenFile(files, u"a.bin", OpenMode::kReadWrite);
  EXPECT_FALSE(files.Read(reader, &byte, 1, &count).ok());
  EXPECT_EQ(count, 0u);
  // ClearFailures drops every injected failure, so the next Read gets the first 'x' written to
  // a.bin.
  files.ClearFailures();
  EXPECT_TRUE(files.Read(reader, &byte, 1, &count).ok());
  EXPECT_EQ(count, 1u);
  // The failed read is recorded too, and it sits second to last in Calls because the successful
  // read came after it.
  EXPECT_EQ(files.CallCount(Operation::kRead), 2u);
  EXPECT_FALSE(files.Calls()[files.Calls().size() - 2].succeeded);
}

TEST(MemoryFileSystem, EveryNamedOperationCanBeMadeToFail) {
  // Only the address of module is used, as the handle under which the resource is added and looked
  // up.
  int module = 0;
  MemoryFileSystem files;
  files.AddFolder(u"dir");
  files.AddFile(u"dir\\f", {1});
  files.AddResource(&module, u"#5", u"COMPRESSED", {9});
  // Subjects are folded, so "dir/f" here matches the call made with "dir\\f" below.
  files.FailOperation(Operation::kMakeDirectory, u"new");
  files.FailOperation(Operation::kRemoveFile, u"dir/f");
  files.FailOperation(Operation::kFileAttributes, u"dir");
  // kOpenExisting is the operation recorded for OpenMode::kReadWrite.
  files.FailOperation(Operation::kOpenExisting, u"dir\\f");
  // The subject "#5" matches lookups by the numeric id 5.
  files.FailOperation(Operation::kFindResource, u"#5", 1);
  EXPECT_FALSE(files.MakeDirectory(u"new").ok());
  EXPECT_FALSE(files.RemoveFile(u"dir\\f").ok());
  // FileAttributes has no status; its failure is the value kInvalidFileAttributes.
  EXPECT_EQ(files.FileAttributes(u"dir"), kInvalidFileAttributes);
  EXPECT_EQ(OpenFile(files, u"dir\\f", OpenMode::kReadWrite), kInvalidFileHandle);
  // Numeric ids are named "#n"; the first lookup is let through, the second fails.
  const WideChar* id = reinterpret_cast<const WideChar*>(uintptr_t{5});
  ResourceBytes bytes;
  // ASSERT, since the lines that follow read through bytes.data.
  ASSERT_TRUE(files.FindResourceBytes(&module, id, u"COMPRESSED", &bytes));
  EXPECT_EQ(bytes.size, 1u);
  EXPECT_EQ(bytes.data[0], 9);
  EXPECT_FALSE(files.FindResourceBytes(&module, id, u"COMPRESSED", &bytes));
}

TEST(MemoryFileSystem, CreateNewWriteExistingAndPermissions) {
  MemoryFileSystem files;
  files.AddFile(u"old", {'o', 'l', 'd'});
  files.AddFolder(u"dir");
  FileHandle refused = kInvalidFileHandle;
  // kCreateNew refuses an existing name whatever its case, and a folder such as "dir" counts as
  // existing too.
  EXPECT_EQ(files.Open(u"OLD", OpenMode::kCreateNew, &refused).error, IoError::kExists);
  EXPECT_EQ(files.Open(u"dir", OpenMode::kCreateNew, &refused).error, IoError::kExists);
  // kWriteExisting never creates: a missing file gives kNotFound and, as checked below, no file
  // appears.
  EXPECT_EQ(files.Open(u"missing", OpenMode::kWriteExisting, &refused).error, IoError::kNotFound);
  // The handle stays kInvalidFileHandle through all three refusals.
  EXPECT_EQ(refused, kInvalidFileHandle);
  EXPECT_FALSE(files.HasFile(u"missing"));

  const FileHandle made = OpenFile(files, u"new", OpenMode::kCreateNew);
  ASSERT_NE(made, kInvalidFileHandle);
  // kCreateNew gives 0600, unlike kCreateAlways and AddFile, which give kNewFilePermissions.
  EXPECT_EQ(files.FilePermissions(u"new"), 0600u);
  const FileHandle old = OpenFile(files, u"old", OpenMode::kWriteExisting);
  ASSERT_NE(old, kInvalidFileHandle);
  // kWriteExisting keeps the contents and starts at position 0, so 'N' replaces only the first
  // byte.
  EXPECT_TRUE(files.Write(old, "N", 1).ok());
  EXPECT_EQ(*files.FileContents(u"old"), (std::vector<uint8_t>{'N', 'l', 'd'}));  // not emptied

  // With kInvalidFileHandle as the source, the receiving file takes kNewFilePermissions in place
  // of the 0600 it was made with.
  EXPECT_TRUE(files.CopyPermissions(kInvalidFileHandle, made).ok());
  EXPECT_EQ(files.FilePermissions(u"new"), MemoryFileSystem::kNewFilePermissions);
  // For kCopyPermissions the subject is the path of the file that receives them.
  files.FailOperation(Operation::kCopyPermissions, u"new");
  EXPECT_FALSE(files.CopyPermissions(old, made).ok());
  // Refused calls count: two kCreateNew refusals plus the one that made "new", the missing and the
  // old file for kWriteExisting, and one successful and one failed copy.
  EXPECT_EQ(files.CallCount(Operation::kCreateNew), 3u);
  EXPECT_EQ(files.CallCount(Operation::kWriteExisting), 2u);
  EXPECT_EQ(files.CallCount(Operation::kCopyPermissions), 2u);
}

}  // namespace
}  // namespace platform

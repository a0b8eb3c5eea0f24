// The in-memory file system that other tests stand on: its Windows-like rules and its failure
// injection.

#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Operation = MemoryFileSystem::Operation;

TEST(MemoryFileSystem, FoldersFilesAndPathsAsOnWindows) {
  MemoryFileSystem files;
  EXPECT_EQ(files.CreateAlways(u"c:\\ZENTTEMP\\setup.exe"), kInvalidFileHandle);  // no folder
  EXPECT_TRUE(files.MakeDirectory(u"c:\\ZENTTEMP"));
  EXPECT_FALSE(files.MakeDirectory(u"C:/zenttemp"));  // same folder, other spelling
  EXPECT_EQ(files.FileAttributes(u"c:\\ZENTTEMP"), kFileAttributeDirectory);
  const FileHandle file = files.CreateAlways(u"c:\\ZENTTEMP\\setup.exe");
  ASSERT_NE(file, kInvalidFileHandle);
  EXPECT_TRUE(files.Write(file, "MZ", 2));
  EXPECT_FALSE(files.RemoveFile(u"c:\\ZENTTEMP\\setup.exe"));  // still open
  EXPECT_TRUE(files.Close(file));
  EXPECT_EQ(files.OpenHandleCount(), 0u);
  EXPECT_FALSE(files.RemoveDirectory(u"c:\\ZENTTEMP"));  // not empty
  EXPECT_EQ(*files.FileContents(u"C:\\zenttemp\\SETUP.EXE"), (std::vector<uint8_t>{'M', 'Z'}));
  EXPECT_TRUE(files.RemoveFile(u"c:\\ZENTTEMP\\setup.exe"));
  EXPECT_TRUE(files.RemoveDirectory(u"c:\\ZENTTEMP"));
  EXPECT_FALSE(files.HasFolder(u"c:\\ZENTTEMP"));
}

TEST(MemoryFileSystem, InjectedFailuresCountSkipsTimesAndSubjects) {
  MemoryFileSystem files;
  files.FailOperation(Operation::kWrite, u"b.bin", 1, 2);
  const FileHandle a = files.CreateAlways(u"a.bin");
  const FileHandle b = files.CreateAlways(u"b.bin");
  std::vector<bool> results;
  for (int write = 0; write < 5; ++write) {
    EXPECT_TRUE(files.Write(a, "x", 1));  // another subject never fails
    results.push_back(files.Write(b, "y", 1));
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false, false, true, true}));
  EXPECT_EQ(files.FileContents(u"b.bin")->size(), 3u);  // failed writes change nothing

  files.FailOperation(Operation::kRead);
  uint32_t count = 7;
  char byte = 0;
  const FileHandle reader = files.OpenExisting(u"a.bin");
  EXPECT_FALSE(files.Read(reader, &byte, 1, &count));
  EXPECT_EQ(count, 0u);
  files.ClearFailures();
  EXPECT_TRUE(files.Read(reader, &byte, 1, &count));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(files.CallCount(Operation::kRead), 2u);
  EXPECT_FALSE(files.Calls()[files.Calls().size() - 2].succeeded);
}

TEST(MemoryFileSystem, EveryNamedOperationCanBeMadeToFail) {
  int module = 0;
  MemoryFileSystem files;
  files.AddFolder(u"dir");
  files.AddFile(u"dir\\f", {1});
  files.AddResource(&module, u"#5", u"COMPRESSED", {9});
  files.FailOperation(Operation::kMakeDirectory, u"new");
  files.FailOperation(Operation::kRemoveFile, u"dir/f");
  files.FailOperation(Operation::kFileAttributes, u"dir");
  files.FailOperation(Operation::kOpenExisting, u"dir\\f");
  files.FailOperation(Operation::kFindResource, u"#5", 1);
  EXPECT_FALSE(files.MakeDirectory(u"new"));
  EXPECT_FALSE(files.RemoveFile(u"dir\\f"));
  EXPECT_EQ(files.FileAttributes(u"dir"), kInvalidFileAttributes);
  EXPECT_EQ(files.OpenExisting(u"dir\\f"), kInvalidFileHandle);
  // Numeric ids are named "#n"; the first lookup is let through, the second fails.
  const WideChar* id = reinterpret_cast<const WideChar*>(uintptr_t{5});
  const FoundResource found = files.FindModuleResource(&module, id, u"COMPRESSED");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(files.ModuleResourceSize(&module, found), 1u);
  EXPECT_EQ(*static_cast<const uint8_t*>(
                files.LockModuleResource(files.LoadModuleResource(&module, found))),
            9);
  EXPECT_EQ(files.FindModuleResource(&module, id, u"COMPRESSED"), nullptr);
}

}  // namespace
}  // namespace platform

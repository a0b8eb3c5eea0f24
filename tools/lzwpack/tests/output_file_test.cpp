// How OutputFile makes its temporary file, on the in-memory file system.
#include "tools/lzwpack/output_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/memory_file_system.h"
#include "stream/file_stream.h"
#include "tools/lzwpack/tool_file_system.h"

namespace lzwpack {
namespace {

using Operation = platform::MemoryFileSystem::Operation;

class OutputFileTest : public ::testing::Test {
 protected:
  // Every test except the failure-case test makes its outputs inside out.
  void SetUp() override { memory.AddFolder(u"out"); }

  // Returns the name passed to each kCreateNew call, in order, which is each exclusive attempt at
  // a temporary name.
  std::vector<std::u16string> CreateNewSubjects() const {
    std::vector<std::u16string> subjects;
    for (const auto& call : memory.Calls()) {
      if (call.operation == Operation::kCreateNew) subjects.push_back(call.subject);
    }
    return subjects;
  }

  platform::MemoryFileSystem memory;
  ToolFileSystem files{memory};
};

// Three runs use a 250-unit output name. Each temporary name sits in out/, stays under 36 units
// however long the output name is, and differs from the others.
TEST_F(OutputFileTest, TemporaryNameIsShortUnguessableAndBesideTheOutput) {
  const std::u16string longName = u"out/" + std::u16string(250, u'n');
  std::set<std::u16string> seen;
  for (int run = 0; run < 3; ++run) {
    OutputFile output(files, longName, false);
    std::string reason;
    ASSERT_TRUE(output.Prepare(platform::kInvalidFileHandle, &reason)) << reason;
    const std::u16string name = output.WriteName();
    EXPECT_EQ(name.rfind(u"out/", 0), 0u) << WideToUtf8(name.c_str());
    EXPECT_LT(name.size(), 4u + 32u) << "depends on the output name's length";
    seen.insert(name);
    platform::FileHandle handed = platform::kInvalidFileHandle;
    // The temporary name must be one the file system can open.
    ASSERT_TRUE(files.Open(name.c_str(), platform::OpenMode::kCreateAlways, &handed).ok());
    files.Close(handed);
  }
  EXPECT_EQ(seen.size(), 3u) << "the same temporary name twice";
}

TEST_F(OutputFileTest, CollisionsAreRetriedUnderNewNames) {
  // The first three exclusive creations fail as if the name existed. Four tries are then expected,
  // under four different names, and the last one is kept.
  memory.FailOperation(Operation::kCreateNew, {}, 0, 3, platform::IoError::kExists);
  OutputFile output(files, u"out/packed", false);
  std::string reason;
  ASSERT_TRUE(output.Prepare(platform::kInvalidFileHandle, &reason)) << reason;

  const std::vector<std::u16string> tried = CreateNewSubjects();
  ASSERT_EQ(tried.size(), 4u);
  EXPECT_EQ(std::set<std::u16string>(tried.begin(), tried.end()).size(), 4u);
  EXPECT_EQ(output.WriteName(), tried.back());
  // A collision never falls back to creating a file by name over whatever is there.
  EXPECT_EQ(memory.CallCount(Operation::kCreateAlways), 0u);
}

TEST_F(OutputFileTest, OtherCreateFailuresAndEndlessCollisionsAreReported) {
  const struct {
    platform::IoError error;
    std::string reason;
    size_t attempts;
  } cases[] = {
      {platform::IoError::kAccessDenied, "cannot create: Permission denied", 1},
      {platform::IoError::kExists, "no free temporary file name beside it", 100},
  };
  // Denied access is reported after a single try. A name that always exists is given up after 100
  // tries.
  for (const auto& c : cases) {
    platform::MemoryFileSystem host;
    ToolFileSystem tool(host);
    host.FailOperation(Operation::kCreateNew, {}, 0, platform::MemoryFileSystem::kAlways, c.error);
    OutputFile output(tool, u"packed", false);
    std::string reason;
    EXPECT_FALSE(output.Prepare(platform::kInvalidFileHandle, &reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(host.CallCount(Operation::kCreateNew), c.attempts);
  }
}

// The stream writes into the file that Prepare made, and its Create must not make another file by
// name.
TEST_F(OutputFileTest, TheStreamWritesToTheFileMadeExclusivelyAndItIsRemovedOnFailure) {
  std::u16string temporary;
  {
    OutputFile output(files, u"out/packed", false);
    std::string reason;
    ASSERT_TRUE(output.Prepare(platform::kInvalidFileHandle, &reason)) << reason;
    temporary = output.WriteName();
    stream::FileStream written(files);
    ASSERT_EQ(written.Create(temporary.c_str()), 0);
    ASSERT_EQ(written.Write(reinterpret_cast<const uint8_t*>("xyz"), 3), 0);
    ASSERT_EQ(written.Close(), 0);
    EXPECT_EQ(memory.CallCount(Operation::kCreateAlways), 0u) << "made a second file by name";
    EXPECT_EQ(*memory.FileContents(temporary), (std::vector<uint8_t>{'x', 'y', 'z'}));
    // Made for its owner alone, then given a new file's usual permissions.
    EXPECT_EQ(memory.FilePermissions(temporary), platform::MemoryFileSystem::kNewFilePermissions);
  }
  // Once output goes out of scope, neither the temporary file nor out/packed remains.
  EXPECT_FALSE(memory.HasFile(temporary));
  EXPECT_FALSE(memory.HasFile(u"out/packed"));
}

TEST_F(OutputFileTest, ExistingOutputsAndFolders) {
  memory.AddFile(u"out/old", {7});
  const struct {
    const char16_t* name;
    bool replace;
    const char* reason;
  } cases[] = {
      {u"out/old", false, "already exists (use -f to replace it)"},
      {u"out", false, "is a directory"},
      {u"out", true, "is a directory"},
  };
  for (const auto& c : cases) {
    OutputFile output(files, c.name, c.replace);
    std::string reason;
    EXPECT_FALSE(output.Prepare(platform::kInvalidFileHandle, &reason));
    EXPECT_EQ(reason, c.reason);
  }
  // Both refusals come before any temporary file is made, and the old file keeps its one byte.
  EXPECT_EQ(memory.CallCount(Operation::kCreateNew), 0u);
  EXPECT_EQ(*memory.FileContents(u"out/old"), std::vector<uint8_t>{7});
}

}  // namespace
}  // namespace lzwpack

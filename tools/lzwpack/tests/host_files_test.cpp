// The tool's output on a POSIX host: links, devices and pipes as outputs, permissions, and names
// that are long or not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "platform/temp_folder.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/tests/payload_files.h"

namespace lzwpack {
namespace {

using testing::Bytes;
using testing::RunResult;
using testing::RunTool;

// The same pair as the abc case in commands_test's WritesTheFormatExactly.
const Bytes kPlain = {'a', 'b', 'c'};
const Bytes kPacked = {0x30, 0x98, 0x8C, 0x70, 0x00};

// The file's own kind (a link is not followed) and permission bits.
struct stat Lstat(const std::string& path) {
  // Uses lstat so that a link reports itself. A failed call fails the test and returns the zeroed
  // struct.
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

class HostFilesTest : public ::testing::Test {
 protected:
  // kept is the target of one of the links below, and its contents must never change.
  void SetUp() override {
    ASSERT_TRUE(folder.Made());
    testing::WriteFile(Path("plain"), kPlain);
    testing::WriteFile(Path("kept"), {'k', 'e', 'p', 't'});
  }
  std::string Path(const std::string& name) const { return folder.Utf8File(name); }

  platform::TempFolder folder;
};

TEST_F(HostFilesTest, ALinkIsReplacedAsItselfAndWhatItPointsToIsNeverWritten) {
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  const struct {
    const char* link;
    const char* pointsTo;
  } cases[] = {{"to-file", "kept"}, {"to-folder", "dir"}, {"dangling", "nowhere"}};
  // The link points to a file, to a folder, and to nothing, in turn.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(symlink(Path(c.pointsTo).c_str(), Path(c.link).c_str()), 0);

    const RunResult refused = RunTool({"compress", Path("plain"), Path(c.link)});
    EXPECT_EQ(refused.exitCode, kExitIoError);
    EXPECT_EQ(refused.err,
              "lzwpack: " + Path(c.link) + ": already exists (use -f to replace it)\n");
    // After the refusal the link is still a link.
    EXPECT_TRUE(S_ISLNK(Lstat(Path(c.link)).st_mode));

    const RunResult replaced = RunTool({"compress", "-f", Path("plain"), Path(c.link)});
    EXPECT_EQ(replaced.exitCode, kExitSuccess) << replaced.err;
    // With -f the link itself is replaced by a regular file holding the output; nothing is written
    // through it.
    EXPECT_TRUE(S_ISREG(Lstat(Path(c.link)).st_mode));
    EXPECT_EQ(testing::ReadFile(Path(c.link)), kPacked);
  }
  // The file that a link pointed to keeps its four bytes.
  EXPECT_EQ(testing::ReadFile(Path("kept")), (Bytes{'k', 'e', 'p', 't'}));
  EXPECT_EQ(folder.Utf8Names(),
            (std::vector<std::string>{"dangling", "dir", "kept", "plain", "to-file", "to-folder"}));
}

TEST_F(HostFilesTest, APipeIsWrittenIntoAndStaysAPipe) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  Bytes received;
  // Opening a FIFO for writing waits for a reader. The tool's open can only finish once this
  // thread opens the other end, and the join comes after the tool returns.
  std::thread reader([&] {
    std::ifstream pipe(Path("pipe"), std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(pipe), std::istreambuf_iterator<char>());
  });
  const RunResult result = RunTool({"compress", "-f", Path("plain"), Path("pipe")});
  reader.join();

  EXPECT_EQ(result.exitCode, kExitSuccess) << result.err;
  EXPECT_EQ(received, kPacked);
  // The name is still a FIFO, so the data went into it and no regular file was renamed over it.
  EXPECT_TRUE(S_ISFIFO(Lstat(Path("pipe")).st_mode));
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"kept", "pipe", "plain"}));
}

TEST_F(HostFilesTest, ADeviceIsWrittenIntoAndStaysADevice) {
  // Private copies of the null and the always-full device.
  if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    // Making character devices often needs privileges the test does not have.
    GTEST_SKIP() << "cannot make device nodes here";
  }
  // A device is also an existing output that needs -f.
  const RunResult refused = RunTool({"compress", Path("plain"), Path("null")});
  EXPECT_EQ(refused.exitCode, kExitIoError);
  EXPECT_EQ(refused.err, "lzwpack: " + Path("null") + ": already exists (use -f to replace it)\n");

  const RunResult intoNull = RunTool({"compress", "-f", Path("plain"), Path("null")});
  EXPECT_EQ(intoNull.exitCode, kExitSuccess) << intoNull.err;
  // The always-full device turns the write into an output error carrying the system's message.
  const RunResult intoFull = RunTool({"compress", "-f", Path("plain"), Path("full")});
  EXPECT_EQ(intoFull.exitCode, kExitIoError);
  EXPECT_EQ(intoFull.err, "lzwpack: " + Path("full") + ": write error: No space left on device\n");

  for (const char* device : {"null", "full"}) EXPECT_TRUE(S_ISCHR(Lstat(Path(device)).st_mode));
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"full", "kept", "null", "plain"}));
}

TEST_F(HostFilesTest, TheOutputKeepsTheInputsPermissionsNeverWider) {
  // Sets a fixed umask of 022. None of the modes tested has group or other write, so the mask
  // cannot narrow them.
  const mode_t savedMask = umask(022);
  for (const mode_t mode : {0600, 0640, 0604, 0755, 0400}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(Path("plain").c_str(), mode), 0);
    ASSERT_EQ(RunTool({"compress", "-f", Path("plain"), Path("packed")}).exitCode, kExitSuccess);
    // packed gets exactly the mode of plain.
    EXPECT_EQ(Lstat(Path("packed")).st_mode & 07777, mode);
    ASSERT_EQ(chmod(Path("packed").c_str(), mode | 0400), 0);
    ASSERT_EQ(RunTool({"expand", "-f", Path("packed"), Path("back")}).exitCode, kExitSuccess);
    // expand carries the mode of packed over to back in the same way.
    EXPECT_EQ(Lstat(Path("back")).st_mode & 07777, mode | 0400);
  }
  // No set-id bits are carried.
  ASSERT_EQ(chmod(Path("plain").c_str(), 04755), 0);
  // 04755 gives 0755, so the set-user-id bit is dropped.
  ASSERT_EQ(RunTool({"compress", "-f", Path("plain"), Path("packed")}).exitCode, kExitSuccess);
  EXPECT_EQ(Lstat(Path("packed")).st_mode & 07777, 0755u);
  // Restores the caller's umask.
  umask(savedMask);
}

TEST_F(HostFilesTest, OutputNamesUpToTheLongestTheHostAllows) {
  // Data is written under a short temporary name whatever the output's length, so only the final
  // name must fit. Lengths up to 255 succeed.
  for (const size_t length : {200, 236, 245, 255}) {
    const std::string name(length, 'n');
    const RunResult result = RunTool({"compress", Path("plain"), Path(name)});
    EXPECT_EQ(result.exitCode, kExitSuccess) << length << ": " << result.err;
    EXPECT_EQ(testing::ReadFile(Path(name)), kPacked);
    ASSERT_EQ(unlink(Path(name).c_str()), 0);
  }
  const std::string tooLong(256, 'n');
  // A 256-byte name fails only at the rename, after the data was written under the short temporary
  // name.
  const RunResult refused = RunTool({"compress", Path("plain"), Path(tooLong)});
  EXPECT_EQ(refused.exitCode, kExitIoError);
  EXPECT_EQ(refused.err, "lzwpack: " + Path(tooLong) +
                             ": cannot rename the temporary file: File name too long\n");
  // The temporary file from the failed rename is gone as well.
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"kept", "plain"}));
}

TEST_F(HostFilesTest, NamesThatAreNotUtf8AreUsedByteForByte) {
  const std::string plain = "caf\xE9.txt";        // Latin-1
  const std::string packed = "\xFF\xC0\x80.lzw";  // never valid UTF-8
  const std::string back = "r\xC3\xA9sum\xE9";    // valid UTF-8, then a stray byte
  testing::WriteFile(Path(plain), kPlain);

  const RunResult compressed = RunTool({"compress", Path(plain), Path(packed)});
  EXPECT_EQ(compressed.exitCode, kExitSuccess) << compressed.err;
  const RunResult expanded = RunTool({"expand", Path(packed), Path(back)});
  EXPECT_EQ(expanded.exitCode, kExitSuccess) << expanded.err;

  EXPECT_EQ(testing::ReadFile(Path(back)), kPlain);
  // Names sort byte by byte: 'c' < 'k' < 'p' < 'r' < 0xFF. So the Latin-1 name comes first and the
  // name starting with 0xFF comes last.
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{plain, "kept", "plain", back, packed}));
}

}  // namespace
}  // namespace lzwpack

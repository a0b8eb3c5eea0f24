// compress, expand and info through the tool's own entry point, on real files.
#include <gtest/gtest.h>

#include <sstream>

#include "codec/testing/codec_harness.h"
#include "platform/temp_folder.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/tests/payload_files.h"
#include "tools/lzwpack/tool_main.h"

namespace lzwpack {
namespace {

using testing::Bytes;

using testing::RunResult;
using testing::RunTool;

// One input for the round trip. Its name becomes the generated test name's suffix, so it may hold
// only letters, digits and underscores.
struct RoundTripCase {
  const char* name;
  Bytes plain;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// The three commands run in order, and verify must accept what compress wrote before expand is
// tried.
TEST_P(RoundTripTest, ExpandGivesBackWhatCompressTook) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("plain"), GetParam().plain);

  ASSERT_EQ(RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("packed")}).exitCode,
            kExitSuccess);
  ASSERT_EQ(RunTool({"verify", folder.Utf8File("packed")}).exitCode, kExitSuccess);
  ASSERT_EQ(RunTool({"expand", folder.Utf8File("packed"), folder.Utf8File("back")}).exitCode,
            kExitSuccess);

  EXPECT_EQ(testing::ReadFile(folder.Utf8File("back")), GetParam().plain);
  // Exactly the three named files remain, so any temporary file left by a command would show up
  // here.
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"back", "packed", "plain"}));
}

Bytes Repeated(uint8_t value, size_t count) {
  return Bytes(count, value);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RoundTripTest,
    ::testing::Values(RoundTripCase{"empty", {}}, RoundTripCase{"one_byte", {'a'}},
                      RoundTripCase{"aaaa", {'a', 'a', 'a', 'a'}},
                      RoundTripCase{"long_run", Repeated('x', 300000)},
                      // Crosses every width and clears the dictionary several times.
                      RoundTripCase{"many_blocks", codec::testing::RandomBytes(400000, 7)}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) {
      // Supplies each case's own name as the test name in place of a bare index.
      return std::string(param.param.name);
    });

// Fixes the exact bytes for small inputs. Even the empty input packs to two bytes, and the abc
// result here is the same one the force case below and the host tests expect.
TEST(CompressTest, WritesTheFormatExactly) {
  const struct {
    Bytes plain;
    Bytes packed;
  } cases[] = {
      {{'a', 'b', 'c'}, {0x30, 0x98, 0x8C, 0x70, 0x00}},
      {{'a', 'a', 'a', 'a'}, {0x30, 0xC0, 0xCC, 0x30, 0x00}},
      {{'a'}, {0x30, 0xC0, 0x00}},
      {{}, {0x80, 0x00}},
  };
  // Each case gets a new folder, so an output left by one case cannot make the next refuse with
  // "already exists".
  for (const auto& c : cases) {
    platform::TempFolder folder;
    testing::WriteFile(folder.Utf8File("plain"), c.plain);
    ASSERT_EQ(RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("packed")}).exitCode,
              kExitSuccess);
    EXPECT_EQ(testing::ReadFile(folder.Utf8File("packed")), c.packed);
  }
}

TEST(OutputTest, ExistingOutputIsKeptWithoutForceAndReplacedWithIt) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("plain"), {'a', 'b', 'c'});
  testing::WriteFile(folder.Utf8File("packed"), {'o', 'l', 'd'});

  // Without -f an existing output is an input or output error, and the file keeps its old three
  // bytes.
  const RunResult refused =
      RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("packed")});
  EXPECT_EQ(refused.exitCode, kExitIoError);
  EXPECT_EQ(refused.err,
            "lzwpack: " + folder.Utf8File("packed") + ": already exists (use -f to replace it)\n");
  EXPECT_EQ(testing::ReadFile(folder.Utf8File("packed")), (Bytes{'o', 'l', 'd'}));

  EXPECT_EQ(
      RunTool({"compress", "-f", folder.Utf8File("plain"), folder.Utf8File("packed")}).exitCode,
      kExitSuccess);
  // With -f the old file is replaced by the compressed abc, the same bytes as in
  // WritesTheFormatExactly.
  EXPECT_EQ(testing::ReadFile(folder.Utf8File("packed")), (Bytes{0x30, 0x98, 0x8C, 0x70, 0x00}));
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"packed", "plain"}));
}

TEST(OutputTest, DamagedInputLeavesNoOutput) {
  platform::TempFolder folder;
  // Many good blocks first, so that plain bytes were written before the damage is met.
  Bytes packed;
  {
    // The tool makes a real payload of many blocks, and each damaged case starts from it.
    testing::WriteFile(folder.Utf8File("plain"), codec::testing::RandomBytes(200000, 3));
    ASSERT_EQ(RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("good")}).exitCode, 0);
    packed = testing::ReadFile(folder.Utf8File("good"));
  }
  // Each message gives the byte offset where decoding stopped. "cut" drops the last 100 bytes, so
  // the data runs out at packed.size() - 100, the new length. In "bad", with 9-bit codes the third
  // code starts at bit 18, inside byte 2. "padding" differs from the packed one-byte input 'a'
  // only in its last byte (0x01 for 0x00), so a padding bit is set.
  const struct {
    const char* output;
    Bytes payload;
    std::string reason;
  } cases[] = {
      {"cut", Bytes(packed.begin(), packed.end() - 100),
       "damaged or truncated: byte offset " + std::to_string(packed.size() - 100) +
           ": the data ends before END_OF_STREAM"},
      {"bad", codec::testing::PackCodes({{97, 9}, {98, 9}, {300, 9}, {256, 9}}),
       "damaged or truncated: byte offset 2: code 300 is above the next free code 260"},
      // A flipped bit that turns a code into an early END_OF_STREAM: "ab", then data.
      {"early_end",
       {0x30, 0x98, 0xA0, 0x06, 0x33, 0x21, 0x94, 0xCC, 0x67, 0x34, 0x40, 0x00},
       "damaged or truncated: byte offset 3: the padding bits after END_OF_STREAM are not zero"},
      {"two_payloads",
       [&] {
         // In "two_payloads" the first copy ends at END_OF_STREAM exactly at offset packed.size(),
         // and all packed.size() bytes of the second copy count as trailing data.
         Bytes twice = packed;
         twice.insert(twice.end(), packed.begin(), packed.end());
         return twice;
       }(),
       "damaged or truncated: byte offset " + std::to_string(packed.size()) + ": " +
           std::to_string(packed.size()) + " byte(s) after END_OF_STREAM"},
      {"padding",
       {0x30, 0xC0, 0x01},
       "damaged or truncated: byte offset 2: the padding bits after END_OF_STREAM are not zero"},
  };
  // -f keeps an earlier case's output name from causing a refusal. Each output must still be
  // absent afterwards, even though plain bytes were written before the damage was met.
  for (const auto& c : cases) {
    testing::WriteFile(folder.Utf8File("input"), c.payload);
    const RunResult result =
        RunTool({"expand", "-f", folder.Utf8File("input"), folder.Utf8File(c.output)});
    EXPECT_EQ(result.exitCode, kExitDamagedInput);
    EXPECT_EQ(result.err, "lzwpack: " + folder.Utf8File("input") + ": " + c.reason + "\n");
    EXPECT_FALSE(testing::FileExists(folder.Utf8File(c.output)));
  }
  // Only good, input and plain remain, so no case left its output or a temporary file.
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"good", "input", "plain"}));
}

TEST(OutputTest, UnwritableOutputIsAnOutputErrorAndLeavesNothing) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("plain"), {'a', 'b', 'c'});
  // Makes a real folder to serve as the output in the loop below.
  ASSERT_TRUE(platform::DefaultFileSystem().MakeDirectory(folder.File(u"folder").c_str()).ok());

  const std::string inMissingFolder = folder.Utf8File("no-such-folder/packed");
  const RunResult noFolder = RunTool({"compress", folder.Utf8File("plain"), inMissingFolder});
  EXPECT_EQ(noFolder.exitCode, kExitIoError);
  // Only the prefix is checked, because the system's own error text follows it.
  EXPECT_EQ(noFolder.err.rfind("lzwpack: " + inMissingFolder + ": cannot create: ", 0), 0u)
      << noFolder.err;

  // A folder is never replaced, and says so before anything is written.
  for (const bool force : {false, true}) {
    // The same refusal comes with and without -f.
    const RunResult onFolder =
        force ? RunTool({"compress", "-f", folder.Utf8File("plain"), folder.Utf8File("folder")})
              : RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("folder")});
    EXPECT_EQ(onFolder.exitCode, kExitIoError);
    EXPECT_EQ(onFolder.err, "lzwpack: " + folder.Utf8File("folder") + ": is a directory\n");
  }
  // Nothing new appears in the test folder, neither an output nor a temporary file.
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"folder", "plain"}));
}

TEST(InputTest, MissingInputIsAnInputError) {
  platform::TempFolder folder;
  const std::string missing = folder.Utf8File("missing");
  // A missing input fails both commands with the same message prefix, and no output file appears.
  for (const char* command : {"compress", "expand"}) {
    const RunResult result = RunTool({command, missing, folder.Utf8File("out")});
    EXPECT_EQ(result.exitCode, kExitIoError);
    EXPECT_EQ(result.err.rfind("lzwpack: " + missing + ": cannot open: ", 0), 0u) << result.err;
    EXPECT_FALSE(testing::FileExists(folder.Utf8File("out")));
  }
}

// The codes take 9+9+10+10+9+9 = 56 bits, which fill 7 stored bytes. 7 stored bytes over 3 plain
// bytes gives the 233.33% ratio.
TEST(InfoTest, ShowsTheFiguresOfAKnownPayload) {
  platform::TempFolder folder;
  // a, BUMP_CODE, b in 10 bits, codec::FLUSH_CODE in 10 bits, then c in 9 bits: two blocks, "abc".
  testing::WriteFile(
      folder.Utf8File("payload"),
      codec::testing::PackCodes({{97, 9}, {257, 9}, {98, 10}, {258, 10}, {99, 9}, {256, 9}}));

  const RunResult result = RunTool({"info", folder.Utf8File("payload")});

  EXPECT_EQ(result.exitCode, kExitSuccess) << result.err;
  // Each label is padded so that every value starts in the same column.
  EXPECT_EQ(result.out, "file:         " + folder.Utf8File("payload") +
                            "\n"
                            "stored bytes: 7\n"
                            "plain bytes:  3\n"
                            "ratio:        233.33% of the plain size\n"
                            "blocks:       2\n"
                            "widest code:  10 bits\n"
                            "flushes:      1\n");
}

TEST(InfoTest, LargeInputReachesFifteenBitsAndFlushes) {
  platform::TempFolder folder;
  // 400000 random bytes are enough to push the codes to their widest, 15 bits.
  testing::WriteFile(folder.Utf8File("plain"), codec::testing::RandomBytes(400000, 11));
  ASSERT_EQ(RunTool({"compress", folder.Utf8File("plain"), folder.Utf8File("packed")}).exitCode, 0);

  const RunResult result = RunTool({"info", folder.Utf8File("packed")});

  EXPECT_EQ(result.exitCode, kExitSuccess) << result.err;
  EXPECT_NE(result.out.find("plain bytes:  400000\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("widest code:  15 bits\n"), std::string::npos) << result.out;
  // This passes only when the flushes line does not read 0.
  EXPECT_EQ(result.out.find("flushes:      0\n"), std::string::npos) << result.out;
}

TEST(ReportTest, AReportThatCannotBeWrittenIsAnOutputError) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("payload"), codec::testing::PackCodes({{97, 9}, {256, 9}}));
  for (const char* command : {"verify", "info"}) {
    // An ostream with no buffer sets badbit on its first write, so every write of the report
    // fails.
    std::ostream unwritable(nullptr);  // every write fails, as on a full disk
    std::ostringstream err;
    // ToolMain is called directly here to pass the failing stream, so the program name is given by
    // hand, as RunTool does.
    const int exitCode =
        ToolMain({"lzwpack", command, folder.Utf8File("payload")}, unwritable, err);
    EXPECT_EQ(exitCode, kExitIoError) << command;
    // The error names standard output, not the payload file, and it is the same for both commands.
    EXPECT_EQ(err.str(),
              "lzwpack: standard output: write error: the report could not be written\n");
  }
}

TEST(CommandLineTest, AnUnknownCommandIsNamedWithTheCommands) {
  // A near miss or a different letter case is still unknown, so commands are matched exactly.
  for (const char* word : {"bogus", "compres", "Verify"}) {
    const RunResult result = RunTool({word, "a", "b"});
    EXPECT_EQ(result.exitCode, kExitUsage);
    // Only the start of the message is checked: it names the word and lists all five commands.
    EXPECT_EQ(result.err.rfind(std::string("lzwpack: unknown command '") + word +
                                   "'; the commands are compress, expand, verify, info, wrap\n",
                               0),
              0u)
        << result.err;
  }
}

// A wrong argument count, an unknown command or an unknown option exits with kExitUsage. --help
// alone or after a command exits with success.
TEST(CommandLineTest, UsageErrorsAndHelp) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{}, kExitUsage},
      {{"squeeze", "a", "b"}, kExitUsage},
      {{"compress", "only-one"}, kExitUsage},
      {{"expand", "a", "b", "c"}, kExitUsage},
      {{"verify"}, kExitUsage},
      {{"info", "--bogus", "a"}, kExitUsage},
      {{"--help"}, kExitSuccess},
      {{"compress", "--help"}, kExitSuccess},
      {{"expand", "--help"}, kExitSuccess},
      {{"verify", "--help"}, kExitSuccess},
      {{"info", "--help"}, kExitSuccess},
  };
  for (const auto& c : cases) {
    const RunResult result = RunTool(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.arguments);
    // Help goes to the standard output and includes the list of exit codes. Every failing case
    // must put something on err.
    if (c.exitCode == kExitSuccess) {
      EXPECT_NE(result.out.find("Exit codes: 0 success, 1 damaged or truncated input, 2 usage, 3 "
                                "input or output error."),
                std::string::npos)
          << result.out;
    } else {
      EXPECT_FALSE(result.err.empty());
    }
  }
}

}  // namespace
}  // namespace lzwpack

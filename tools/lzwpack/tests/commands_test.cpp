// compress, expand and info through the tool's own entry point, on real files.
#include <gtest/gtest.h>

#include <sstream>

#include "codec/testing/codec_harness.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/tests/payload_files.h"
#include "tools/lzwpack/tool_main.h"

namespace lzwpack {
namespace {

using testing::Bytes;

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

RunResult RunTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "lzwpack");
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = ToolMain(arguments, out, err);
  return {exitCode, out.str(), err.str()};
}

struct RoundTripCase {
  const char* name;
  Bytes plain;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ExpandGivesBackWhatCompressTook) {
  testing::ScratchFolder folder;
  testing::WriteFile(folder.Path("plain"), GetParam().plain);

  ASSERT_EQ(RunTool({"compress", folder.Path("plain"), folder.Path("packed")}).exitCode,
            kExitSuccess);
  ASSERT_EQ(RunTool({"verify", folder.Path("packed")}).exitCode, kExitSuccess);
  ASSERT_EQ(RunTool({"expand", folder.Path("packed"), folder.Path("back")}).exitCode, kExitSuccess);

  EXPECT_EQ(testing::ReadFile(folder.Path("back")), GetParam().plain);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"back", "packed", "plain"}));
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
                      RoundTripCase{"many_blocks", testing::MixedBytes(400000, 7)}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) {
      return std::string(param.param.name);
    });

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
  for (const auto& c : cases) {
    testing::ScratchFolder folder;
    testing::WriteFile(folder.Path("plain"), c.plain);
    ASSERT_EQ(RunTool({"compress", folder.Path("plain"), folder.Path("packed")}).exitCode,
              kExitSuccess);
    EXPECT_EQ(testing::ReadFile(folder.Path("packed")), c.packed);
  }
}

TEST(OutputTest, ExistingOutputIsKeptWithoutForceAndReplacedWithIt) {
  testing::ScratchFolder folder;
  testing::WriteFile(folder.Path("plain"), {'a', 'b', 'c'});
  testing::WriteFile(folder.Path("packed"), {'o', 'l', 'd'});

  const RunResult refused = RunTool({"compress", folder.Path("plain"), folder.Path("packed")});
  EXPECT_EQ(refused.exitCode, kExitIoError);
  EXPECT_EQ(refused.err,
            "lzwpack: " + folder.Path("packed") + ": already exists (use -f to replace it)\n");
  EXPECT_EQ(testing::ReadFile(folder.Path("packed")), (Bytes{'o', 'l', 'd'}));

  EXPECT_EQ(RunTool({"compress", "-f", folder.Path("plain"), folder.Path("packed")}).exitCode,
            kExitSuccess);
  EXPECT_EQ(testing::ReadFile(folder.Path("packed")), (Bytes{0x30, 0x98, 0x8C, 0x70, 0x00}));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"packed", "plain"}));
}

TEST(OutputTest, DamagedInputLeavesNoOutput) {
  testing::ScratchFolder folder;
  // Many good blocks first, so that plain bytes were written before the damage is met.
  Bytes packed;
  {
    testing::WriteFile(folder.Path("plain"), testing::MixedBytes(200000, 3));
    ASSERT_EQ(RunTool({"compress", folder.Path("plain"), folder.Path("good")}).exitCode, 0);
    packed = testing::ReadFile(folder.Path("good"));
  }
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
  };
  for (const auto& c : cases) {
    testing::WriteFile(folder.Path("input"), c.payload);
    const RunResult result = RunTool({"expand", "-f", folder.Path("input"), folder.Path(c.output)});
    EXPECT_EQ(result.exitCode, kExitDamagedInput);
    EXPECT_EQ(result.err, "lzwpack: " + folder.Path("input") + ": " + c.reason + "\n");
    EXPECT_FALSE(testing::FileExists(folder.Path(c.output)));
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good", "input", "plain"}));
}

TEST(OutputTest, UnwritableOutputIsAnOutputErrorAndLeavesNothing) {
  testing::ScratchFolder folder;
  testing::WriteFile(folder.Path("plain"), {'a', 'b', 'c'});
  std::filesystem::create_directory(std::filesystem::u8path(folder.Path("folder")));

  const std::string inMissingFolder = folder.Path("no-such-folder/packed");
  const RunResult noFolder = RunTool({"compress", folder.Path("plain"), inMissingFolder});
  EXPECT_EQ(noFolder.exitCode, kExitIoError);
  EXPECT_EQ(noFolder.err.rfind("lzwpack: " + inMissingFolder + ": cannot create: ", 0), 0u)
      << noFolder.err;

  // A folder cannot be replaced by a file, even with -f: the rename fails at the very end.
  const RunResult onFolder =
      RunTool({"compress", "-f", folder.Path("plain"), folder.Path("folder")});
  EXPECT_EQ(onFolder.exitCode, kExitIoError);
  EXPECT_EQ(onFolder.err.rfind("lzwpack: " + folder.Path("folder") + ": cannot rename", 0), 0u)
      << onFolder.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"folder", "plain"}));
}

TEST(InputTest, MissingInputIsAnInputError) {
  testing::ScratchFolder folder;
  const std::string missing = folder.Path("missing");
  for (const char* command : {"compress", "expand"}) {
    const RunResult result = RunTool({command, missing, folder.Path("out")});
    EXPECT_EQ(result.exitCode, kExitIoError);
    EXPECT_EQ(result.err.rfind("lzwpack: " + missing + ": cannot open: ", 0), 0u) << result.err;
    EXPECT_FALSE(testing::FileExists(folder.Path("out")));
  }
}

TEST(InfoTest, ShowsTheFiguresOfAKnownPayload) {
  testing::ScratchFolder folder;
  // a, BUMP_CODE, b in 10 bits, codec::FLUSH_CODE in 10 bits, then c in 9 bits: two blocks, "abc".
  testing::WriteFile(
      folder.Path("payload"),
      codec::testing::PackCodes({{97, 9}, {257, 9}, {98, 10}, {258, 10}, {99, 9}, {256, 9}}));

  const RunResult result = RunTool({"info", folder.Path("payload")});

  EXPECT_EQ(result.exitCode, kExitSuccess) << result.err;
  EXPECT_EQ(result.out, "file:         " + folder.Path("payload") +
                            "\n"
                            "stored bytes: 7\n"
                            "plain bytes:  3\n"
                            "ratio:        233.33% of the plain size\n"
                            "blocks:       2\n"
                            "widest code:  10 bits\n"
                            "flushes:      1\n");
}

TEST(InfoTest, LargeInputReachesFifteenBitsAndFlushes) {
  testing::ScratchFolder folder;
  testing::WriteFile(folder.Path("plain"), testing::MixedBytes(400000, 11));
  ASSERT_EQ(RunTool({"compress", folder.Path("plain"), folder.Path("packed")}).exitCode, 0);

  const RunResult result = RunTool({"info", folder.Path("packed")});

  EXPECT_EQ(result.exitCode, kExitSuccess) << result.err;
  EXPECT_NE(result.out.find("plain bytes:  400000\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("widest code:  15 bits\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("flushes:      0\n"), std::string::npos) << result.out;
}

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

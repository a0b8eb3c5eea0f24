// lzwpack wrap through the tool's entry point, on a stub linked by mingw-w64: what a wrapped
// program holds, that it is the same every time, and every input it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "codec/payload_check.h"
#include "codec/testing/codec_harness.h"
#include "platform/temp_folder.h"
#include "tools/lzwpack/exit_codes.h"
#include "tools/lzwpack/tests/payload_files.h"
#include "tools/lzwpack/tests/stub_fixture.h"
#include "tools/lzwpack/wrap/pe_checksum.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/resource_image.h"

namespace lzwpack {
namespace {

using testing::Bytes;
using testing::RunTool;

constexpr uint16_t kEnglishUs = 0x0409;

// A setup program of a program's kind: "MZ", then bytes that partly repeat.
Bytes SetupProgram(size_t size, uint32_t seed) {
  // Overwrites the first half with the repeating 17-character text, so the program starts with
  // "MZ", as wrap requires, and has runs the codec can compress. The size must be at least 4 for
  // both letters to be written: size 300000 gives 150000 bytes of text, then random bytes.
  Bytes program = codec::testing::RandomBytes(size, seed);
  for (size_t index = 0; index < size / 2; ++index)
    program[index] = "MZ code and data "[index % 17];
  return program;
}

std::string Key(const wrap::ResourceEntry& entry) {
  return wrap::DescribeKey(entry);
}

Bytes BytesOf(const wrap::ResourceEntry& entry) {
  return Bytes(entry.data.data, entry.data.data + entry.data.size);
}

// Maps each resource's described key to its bytes. If listing fails, it records a non-fatal
// failure and returns an empty map, so the comparisons that follow fail instead of reading a
// failed result.
std::map<std::string, Bytes> ResourcesOf(const Bytes& program) {
  const auto listed = wrap::ListResources(wrap::ByteView(program));
  EXPECT_TRUE(listed.Ok()) << listed.Failure().reason;
  std::map<std::string, Bytes> resources;
  if (!listed.Ok()) return resources;
  for (const wrap::ResourceEntry& entry : listed.Value()) resources[Key(entry)] = BytesOf(entry);
  return resources;
}

// Must match the text DescribeKey gives a payload entry, or the lookups in the wrap test find
// nothing.
std::string PayloadKey(const std::string& name) {
  return "COMPRESSED/" + name + " language 0x0409";
}

// A further input file: where it is written in the test folder, its contents, and the upper-case
// resource name it must be stored under.
struct FurtherFile {
  std::string path;  // in the test's folder
  Bytes plain;
  std::string storedAs;
};

// The support argument given to wrap, and the address the settings block must then hold. With no
// argument, that is the stub's built-in address.
struct WrapCase {
  const char* name;
  std::vector<FurtherFile> files;
  std::string support;  // empty: no --support
  std::u16string recordedSupport;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

// Wraps a stub, a 300000-byte setup program and the case's further files. It then checks that the
// stub's resources are unchanged, that every payload decodes to its input, and that the settings
// block and header checksum match what was written.
TEST_P(WrapTest, AddsEachPayloadToTheStubAndRecordsTheSettings) {
  platform::TempFolder folder;
  const Bytes stub = testing::StubFixture();
  const Bytes setup = SetupProgram(300000, 5);
  testing::WriteFile(folder.Utf8File("stub.exe"), stub);
  testing::WriteFile(folder.Utf8File("setup.exe"), setup);
  // "sub" must exist before the case's "sub/Mixed.Txt" is written.
  std::filesystem::create_directory(folder.Utf8File("sub"));
  // The argument order is: wrap, setup program, further files, -o output, --stub stub, then
  // --support if the case gives one.
  std::vector<std::string> arguments = {"wrap", folder.Utf8File("setup.exe")};
  for (const FurtherFile& file : GetParam().files) {
    testing::WriteFile(folder.Utf8File(file.path), file.plain);
    arguments.push_back(folder.Utf8File(file.path));
  }
  arguments.insert(arguments.end(),
                   {"-o", folder.Utf8File("out.exe"), "--stub", folder.Utf8File("stub.exe")});
  if (!GetParam().support.empty())
    arguments.insert(arguments.end(), {"--support", GetParam().support});

  const testing::RunResult run = RunTool(arguments);
  // ASSERT, so the rest does not read an output that was never written.
  ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  const Bytes program = testing::ReadFile(folder.Utf8File("out.exe"));

  // The stub's own resources unchanged, then one payload per input, each expanding back.
  std::map<std::string, Bytes> expected = ResourcesOf(stub);
  // The setup program is stored as ZIVEDERAVO.EXE whatever its file is called on disk.
  std::map<std::string, Bytes> plains = {{PayloadKey("ZIVEDERAVO.EXE"), setup}};
  for (const FurtherFile& file : GetParam().files) plains[PayloadKey(file.storedAs)] = file.plain;
  std::map<std::string, Bytes> found = ResourcesOf(program);
  // Each payload must decode undamaged to its input before being added to expected. The final
  // equality then shows that wrapping added only these payloads and left every other resource as
  // the stub had it.
  for (const auto& [key, plain] : plains) {
    SCOPED_TRACE(key);
    ASSERT_EQ(found.count(key), 1u);
    const codec::testing::Decoded decoded = codec::testing::Decode(found[key]);
    EXPECT_FALSE(decoded.report.Damaged());
    EXPECT_EQ(decoded.plain, plain);
    expected[key] = found[key];
  }
  EXPECT_EQ(found, expected);

  // payloadSize and payloadCheck describe the stored, compressed setup resource, not the plain
  // setup program.
  const auto settings = testing::ReadWrapSettings(program);
  ASSERT_TRUE(settings.has_value());
  const Bytes& stored = found[PayloadKey("ZIVEDERAVO.EXE")];
  EXPECT_EQ(settings->layout, bootstrap::kWrapSettingsLayout);
  EXPECT_EQ(settings->flags, bootstrap::kPayloadCheckRecorded);
  EXPECT_EQ(settings->payloadSize, stored.size());
  EXPECT_EQ(settings->payloadCheck, codec::Crc32(stored.data(), stored.size()));
  // The address is a zero-terminated char16_t array, so this copy stops at the first zero unit.
  const std::u16string support(settings->supportAddress);
  EXPECT_EQ(support, GetParam().recordedSupport);
  // Every unit after the terminator must be zero too, so a shorter address does not leave the end
  // of the stub's longer one behind it.
  EXPECT_TRUE(std::all_of(settings->supportAddress + support.size(),
                          std::end(settings->supportAddress),
                          [](char16_t unit) { return unit == 0; }))
      << "a longer built-in address shows through behind the new one";

  // The checksum stored at ChecksumOffset must equal the one recomputed over the output, so it is
  // redone after the resources change.
  const auto layout = wrap::ReadPeLayout(wrap::ByteView(program));
  ASSERT_TRUE(layout.Ok()) << layout.Failure().reason;
  uint32_t checksum = 0;
  std::memcpy(&checksum, &program[layout.Value().ChecksumOffset()], sizeof checksum);
  EXPECT_EQ(checksum,
            wrap::PeHeaderChecksum(wrap::ByteView(program), layout.Value().ChecksumOffset()));
}

const std::string kLongestSupport = std::string(95, 'h');  // 96 units with the terminator

// The case with further files covers a file in a subfolder (stored under its last name only), an
// empty file, 70000 random bytes that barely compress, and a name ending in a dot that is kept as
// it is. The two support cases test the shortest address and the longest one, 95 characters.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WrapTest,
    ::testing::Values(WrapCase{"SetupOnly", {}, "", u"support@quorlith.example"},
                      WrapCase{"FurtherFilesInUpperCase",
                               {{"a.dat", SetupProgram(5000, 1), "A.DAT"},
                                {"sub/Mixed.Txt", Bytes(20000, 't'), "MIXED.TXT"},
                                {"empty.bin", {}, "EMPTY.BIN"},
                                {"d-1_x.", codec::testing::RandomBytes(70000, 2), "D-1_X."}},
                               "help@vendor.example",
                               u"help@vendor.example"},
                      WrapCase{"ShortSupportAddress", {}, "a", u"a"},
                      WrapCase{"LongestSupportAddress",
                               {},
                               kLongestSupport,
                               std::u16string(kLongestSupport.begin(), kLongestSupport.end())}),
    [](const ::testing::TestParamInfo<WrapCase>& param) { return std::string(param.param.name); });

// The same inputs in two different folders must give identical bytes, so the output may depend
// neither on where the inputs lie nor on when wrap runs.
TEST(WrapRepeatTest, SameInputsGiveTheSameBytes) {
  platform::TempFolder first;
  platform::TempFolder second;
  std::vector<Bytes> outputs;
  for (const platform::TempFolder* folder : {&first, &second}) {
    testing::WriteFile(folder->Utf8File("stub.exe"), testing::StubFixture());
    testing::WriteFile(folder->Utf8File("setup.exe"), SetupProgram(200000, 9));
    testing::WriteFile(folder->Utf8File("b.dat"), codec::testing::RandomBytes(30000, 3));
    const testing::RunResult run =
        RunTool({"wrap", folder->Utf8File("setup.exe"), folder->Utf8File("b.dat"), "-o",
                 folder->Utf8File("out.exe"), "--stub", folder->Utf8File("stub.exe"), "--support",
                 "x@y.example"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    outputs.push_back(testing::ReadFile(folder->Utf8File("out.exe")));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

// A folder with a sound stub, setup program and further file; each case spoils one thing.
struct RefusalCase {
  const char* name;
  std::function<void(const platform::TempFolder&, std::vector<std::string>&)> spoil;
  int exitCode;
  const char* messagePart;
};

class WrapRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The folder listing is taken after spoil, so files a case adds itself are expected. What must not
// appear is out.exe or a temporary file left by the failed run.
TEST_P(WrapRefusalTest, RefusesWithAReasonAndWritesNothing) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("stub.exe"), testing::StubFixture());
  testing::WriteFile(folder.Utf8File("setup.exe"), SetupProgram(4000, 4));
  testing::WriteFile(folder.Utf8File("a.dat"), {'a'});
  std::vector<std::string> arguments = {"wrap",
                                        folder.Utf8File("setup.exe"),
                                        folder.Utf8File("a.dat"),
                                        "-o",
                                        folder.Utf8File("out.exe"),
                                        "--stub",
                                        folder.Utf8File("stub.exe")};
  GetParam().spoil(folder, arguments);
  const std::vector<std::string> before = folder.Utf8Names();

  const testing::RunResult run = RunTool(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  EXPECT_NE(run.err.find(GetParam().messagePart), std::string::npos) << run.err;
  // The refusal is a single line, ending with the only newline.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(testing::FileExists(folder.Utf8File("out.exe")));
  EXPECT_EQ(folder.Utf8Names(), before) << "a temporary file was left behind";
}

using Folder = const platform::TempFolder&;
using Arguments = std::vector<std::string>&;

void ReplaceStub(Folder folder, const Bytes& stub) {
  testing::WriteFile(folder.Utf8File("stub.exe"), stub);
}

// The further file a.dat replaced by one at path.
void FurtherFileAt(Folder folder, Arguments arguments, const std::string& path) {
  arguments[2] = folder.Utf8File(path);
  testing::WriteFile(arguments[2], {'b'});
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, WrapRefusalTest,
    ::testing::Values(
        RefusalCase{"StubNotAProgram",
                    [](Folder folder, Arguments) {
                      ReplaceStub(folder, {'#', '!', '/', 'b'});
                    },
                    kExitDamagedInput, "not a bootstrapper stub: "},
        RefusalCase{"StubCutShort",
                    [](Folder folder, Arguments) {
                      Bytes stub = testing::StubFixture();
                      stub.resize(stub.size() / 2);
                      ReplaceStub(folder, stub);
                    },
                    kExitDamagedInput, "not a bootstrapper stub: "},
        RefusalCase{"StubWithoutSettingsBlock",
                    [](Folder folder, Arguments) {
                      ReplaceStub(folder, testing::StubWithoutSettingsBlock());
                    },
                    kExitDamagedInput, "settings block is missing"},
        RefusalCase{
            "StubWithoutDialog",
            [](Folder folder, Arguments) { ReplaceStub(folder, testing::StubWithoutDialog()); },
            kExitDamagedInput, "dialog, icon or settings block is missing"},
        RefusalCase{
            "StubWithoutIcon",
            [](Folder folder, Arguments) { ReplaceStub(folder, testing::StubWithoutIcon()); },
            kExitDamagedInput, "dialog, icon or settings block is missing"},
        RefusalCase{"StubAlreadyWrapped",
                    [](Folder folder, Arguments) {
                      // An ASSERT inside the lambda returns only from the lambda. A failed first
                      // wrap is recorded, but the test body still runs.
                      const std::string wrapped = folder.Utf8File("wrapped.exe");
                      ASSERT_EQ(RunTool({"wrap", folder.Utf8File("setup.exe"), "-o", wrapped,
                                         "--stub", folder.Utf8File("stub.exe")})
                                    .exitCode,
                                kExitSuccess);
                      // A wrapped output becomes the stub, so the tool must refuse to wrap into a
                      // program that already holds payloads.
                      ReplaceStub(folder, testing::ReadFile(wrapped));
                    },
                    kExitDamagedInput, "carries payloads already"},
        RefusalCase{"MissingStub",
                    [](Folder folder, Arguments arguments) {
                      // With no --support, the last argument is the stub's path.
                      arguments.back() = folder.Utf8File("absent.exe");
                    },
                    kExitIoError, "absent.exe: cannot open"},
        RefusalCase{"SetupNotAProgram",
                    [](Folder folder, Arguments) {
                      // The first two bytes are reversed, so the file is four bytes long but does
                      // not start with "MZ".
                      testing::WriteFile(folder.Utf8File("setup.exe"), {'Z', 'M', 0x90, 0});
                    },
                    kExitDamagedInput, "does not begin with \"MZ\""},
        RefusalCase{
            "SetupEmpty",
            [](Folder folder, Arguments) { testing::WriteFile(folder.Utf8File("setup.exe"), {}); },
            kExitDamagedInput, "does not begin with \"MZ\""},
        RefusalCase{"SetupOneByte",
                    [](Folder folder, Arguments) {
                      testing::WriteFile(folder.Utf8File("setup.exe"), {'M'});
                    },
                    kExitDamagedInput, "does not begin with \"MZ\""},
        RefusalCase{
            "MissingSetup",
            [](Folder folder, Arguments) { std::filesystem::remove(folder.Utf8File("setup.exe")); },
            kExitIoError, "setup.exe: cannot open"},
        RefusalCase{"SetupIsAFolder",
                    [](Folder folder, Arguments arguments) {
                      // The reason after the path comes from the platform, so only "sub: " is
                      // matched.
                      arguments[1] = folder.Utf8File("sub");
                      std::filesystem::create_directory(arguments[1]);
                    },
                    kExitIoError, "sub: "},
        RefusalCase{"MissingFurtherFile",
                    [](Folder folder, Arguments arguments) {
                      arguments[2] = folder.Utf8File("absent.dat");
                    },
                    kExitIoError, "absent.dat: cannot open"},
        RefusalCase{"FurtherFileIsAFolder",
                    [](Folder folder, Arguments arguments) {
                      arguments[2] = folder.Utf8File("sub.dat");
                      std::filesystem::create_directory(arguments[2]);
                    },
                    kExitIoError, "sub.dat: "},
        RefusalCase{"FurtherFileNamedLikeTheSetupProgram",
                    [](Folder folder, Arguments arguments) {
                      // The name is upper-cased to ZIVEDERAVO.EXE, the setup program's payload
                      // name, so names are compared without regard to case.
                      FurtherFileAt(folder, arguments, "ZivEderavo.exe");
                    },
                    kExitUsage, "would be stored as ZIVEDERAVO.EXE, as another payload"},
        RefusalCase{"FurtherFilesDifferingInCaseOnly",
                    [](Folder folder, Arguments arguments) {
                      std::filesystem::create_directory(folder.Utf8File("other"));
                      testing::WriteFile(folder.Utf8File("other/A.Dat"), {'c'});
                      // Inserted before "-o", so the further files A.Dat and a.dat both map to
                      // A.DAT.
                      arguments.insert(arguments.begin() + 3, folder.Utf8File("other/A.Dat"));
                    },
                    kExitUsage, "would be stored as A.DAT, as another payload"},
        RefusalCase{
            "FurtherFileNameWithColon",
            [](Folder folder, Arguments arguments) { FurtherFileAt(folder, arguments, "a:b"); },
            kExitUsage, "not a plain file name"},
        RefusalCase{
            "FurtherFileNameWithWildcard",
            [](Folder folder, Arguments arguments) { FurtherFileAt(folder, arguments, "a*"); },
            kExitUsage, "not a plain file name"},
        RefusalCase{"FurtherFileNameNotAscii",
                    [](Folder folder, Arguments arguments) {
                      // The name carries an é in UTF-8, a character outside ASCII.
                      FurtherFileAt(folder, arguments, "caf\xC3\xA9.txt");
                    },
                    kExitUsage, "not a plain file name"},
        RefusalCase{"FurtherFileNamedAsAFolder",
                    [](Folder folder, Arguments arguments) { arguments[2] = folder.Utf8File("."); },
                    kExitUsage, "not a plain file name"},
        RefusalCase{
            "FurtherFileEndingInSlash",
            [](Folder folder, Arguments arguments) { arguments[2] = folder.Utf8File("sub/"); },
            kExitUsage, "not a plain file name"},
        RefusalCase{"SupportAddressTooLong",
                    [](Folder, Arguments arguments) {
                      // 96 characters, one more than the 95 that LongestSupportAddress shows are
                      // accepted.
                      arguments.insert(arguments.end(), {"--support", std::string(96, 'h')});
                    },
                    kExitUsage, "1 to 95 printable characters"},
        RefusalCase{"SupportAddressWithAControlCharacter",
                    [](Folder, Arguments arguments) {
                      arguments.insert(arguments.end(), {"--support", "a\nb@c.example"});
                    },
                    kExitUsage, "1 to 95 printable characters"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) {
      return std::string(param.param.name);
    });

// Without -f, an existing output must be refused with an I/O error. Its bytes stay as they were
// and no other file appears. With -f added, the same run succeeds and writes a wrapped program.
TEST(WrapOutputTest, ExistingOutputIsKeptWithoutForceAndReplacedWithIt) {
  platform::TempFolder folder;
  testing::WriteFile(folder.Utf8File("stub.exe"), testing::StubFixture());
  testing::WriteFile(folder.Utf8File("setup.exe"), SetupProgram(4000, 6));
  testing::WriteFile(folder.Utf8File("out.exe"), {'o', 'l', 'd'});
  std::vector<std::string> arguments = {"wrap",   folder.Utf8File("setup.exe"),
                                        "-o",     folder.Utf8File("out.exe"),
                                        "--stub", folder.Utf8File("stub.exe")};

  const testing::RunResult refused = RunTool(arguments);
  EXPECT_EQ(refused.exitCode, kExitIoError);
  EXPECT_NE(refused.err.find("out.exe"), std::string::npos) << refused.err;
  EXPECT_EQ(testing::ReadFile(folder.Utf8File("out.exe")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(folder.Utf8Names(), (std::vector<std::string>{"out.exe", "setup.exe", "stub.exe"}));

  arguments.push_back("-f");
  const testing::RunResult replaced = RunTool(arguments);
  EXPECT_EQ(replaced.exitCode, kExitSuccess) << replaced.err;
  EXPECT_TRUE(testing::ReadWrapSettings(testing::ReadFile(folder.Utf8File("out.exe"))).has_value());
}

}  // namespace
}  // namespace lzwpack

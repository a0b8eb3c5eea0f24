/*
 * Runs RunBootstrap end to end against an in-memory file system and registry and against recording
 * services, all of which write their calls into one shared journal. The fixture builds a small
 * setup program, adds its compressed form as the payload resource, and records wrap settings for
 * that compressed form. The helper functions rebuild the expected order of service calls. Each
 * test then compares the journal, the messages shown, and the files and keys left behind with what
 * the sequence must produce. Fatal outcomes come from one parameterised table, one row per
 * failure.
 */
#include "bootstrap/bootstrap_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bootstrap/fatal_messages.h"
#include "bootstrap/testing/call_journal.h"
#include "bootstrap/testing/recording_services.h"
#include "codec/codec_memory.h"
#include "codec/payload_check.h"
#include "codec/testing/codec_harness.h"
#include "platform/alloc_notice.h"
#include "platform/memory_file_system.h"
#include "registry/memory_registry.h"
#include "stream/testing/stream_round_trip.h"

namespace bootstrap {
namespace {

using platform::MemoryFileSystem;
using testing::CallJournal;
using ::testing::ElementsAre;
using testing::JournalingFileSystem;
using testing::JournalingRegistry;
using testing::RecordingServices;
using Operation = MemoryFileSystem::Operation;

// The paths and keys are spelled out rather than taken from bootstrap_literals.h, so the tests
// compare against fixed text.
const std::u16string kFolder = u"c:\\ZENTTEMP";
const std::u16string kExpanded = u"c:\\ZENTTEMP\\ZivEderavo.exe";
// Registration holds the value Temp and Installation holds the value Path; removing the vendor key
// takes everything below it.
const std::u16string kRegistrationKey = u"Software\\Quorlith\\NOVRASKwyxicon\\Registration";
const std::u16string kInstallationKey = u"Software\\Quorlith\\NOVRASKwyxicon\\Installation";
const std::u16string kVendorKey = u"Software\\Quorlith";
const std::u16string kVendorAddress = u"help@vendor.example";
// This text sits between the headline and the code in every message. For example, "Launch Failed!"
// + kSupportLine + "INS007" is the whole text, which shows that the address comes from
// wrapSettings.supportAddress.
const std::u16string kSupportLine =
    u"\n\nFor Assistance: Contact " + kVendorAddress + u" - Report ERROR: ";

using stream::testing::Compress;

// The settings that the wrapping tool records for a program carrying payload.
WrapSettings RecordedFor(const std::vector<uint8_t>& payload) {
  // Zeroed first so that the units of supportAddress after the copied address stay zero and end
  // the text.
  WrapSettings settings = {};
  std::copy(std::begin(kWrapSettingsMarker), std::end(kWrapSettingsMarker), settings.marker);
  settings.layout = kWrapSettingsLayout;
  // With this flag set, PayloadPassesCheck compares the stored resource bytes, so callers pass the
  // compressed payload and not the plain program.
  settings.flags = kPayloadCheckRecorded;
  settings.payloadSize = static_cast<uint32_t>(payload.size());
  settings.payloadCheck = codec::Crc32(payload.data(), payload.size());
  std::copy(kVendorAddress.begin(), kVendorAddress.end(), settings.supportAddress);
  return settings;
}

// A setup program of a few blocks, starting as every Windows program does.
std::vector<uint8_t> SetupProgramBytes() {
  // 5000 bytes from the codec harness, enough for several blocks; only the first two are
  // overwritten.
  std::vector<uint8_t> bytes = codec::testing::TextLikeBytes(5000, 17);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  return bytes;
}

// Mirrors PumpWhilePausing: 20 passes of one pump and one 100 ms sleep each. It must match
// kPausePasses and kPauseStepMilliseconds.
void AppendPause(std::vector<std::string>* calls) {
  for (int pass = 0; pass < 20; ++pass) {
    calls->push_back("PumpMessages");
    calls->push_back("Sleep 100");
  }
}

// Every service call from the instance claim to the end of the opening pause. Its length is also
// the journal index of the first file-system call in a successful run.
std::vector<std::string> ShowingCalls() {
  std::vector<std::string> calls = {
      "ClaimSingleInstance NOVRASK WYX Installer", "ModuleFileName 260",
      "CreateProgressDialog INITIALIZER in own module", "ShowDialog dialog show"};
  AppendPause(&calls);
  return calls;
}

// The tail of any run that reaches CleanUp: show, pause, then Run's own hide and destroy. File and
// registry work is journaled as well, but ServiceCalls drops it.
void AppendCleanUp(std::vector<std::string>* calls) {
  calls->push_back("ShowDialog dialog show");
  AppendPause(calls);
  calls->push_back("ShowDialog dialog hide");
  calls->push_back("DestroyDialog dialog");
}

// The service calls of a run whose setup program ran for polls passes of the wait.
std::vector<std::string> LaunchedRunCalls(int polls) {
  std::vector<std::string> calls = ShowingCalls();
  calls.insert(calls.end(),
               {"StartLauncher", "Sleep 2000", "ShowDialog dialog hide",
                "SetDialogItemText dialog 1000 Removing Temporary files.   Please Wait....."});
  // Each poll that finds the launcher still busy adds one pump and one 200 ms sleep. The final
  // poll returns true and is followed by a single LaunchFailed query.
  for (int pass = 0; pass < polls; ++pass) {
    calls.insert(calls.end(), {"LauncherDone -> false", "PumpMessages", "Sleep 200"});
  }
  calls.insert(calls.end(), {"LauncherDone -> true", "LaunchFailed"});
  AppendCleanUp(&calls);
  return calls;
}

class BootstrapSequenceTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Adds the compressed program under the name and type the sequence opens. Some fatal rows add
    // a different payload in its place.
    files.AddResource(instance, u"ZIVEDERAVO.EXE", u"COMPRESSED", Compress(plain));
  }
  void TearDown() override {
    // Resets the global hooks that the CodecCannotBeAttached row installs, so that later tests
    // allocate normally.
    codec::SetCodecAllocationGate(nullptr);
    platform::RedirectAllocNotice(nullptr);
  }

  int Run() {
    const int exitCode = RunBootstrap(services, fileSystem, registryApi, instance, wrap);
    // Called once after the run, before any entry is read.
    journal.Collect();
    return exitCode;
  }

  std::vector<std::string> ServiceCalls() const {
    std::vector<std::string> calls;
    for (const std::string& entry : journal.Entries()) {
      // Keeps only the entries from RecordingServices, dropping those of the journaling file
      // system ("fs ") and registry ("reg ").
      if (entry.rfind("fs ", 0) != 0 && entry.rfind("reg ", 0) != 0) calls.push_back(entry);
    }
    return calls;
  }
  std::vector<std::string> EntriesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : journal.Entries()) {
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    }
    return found;
  }
  // Position of the first journal entry that starts with prefix; the end when there is none.
  size_t FirstIndexOf(const std::string& prefix) const {
    const auto& entries = journal.Entries();
    // find_if minus begin gives the forward index; when no entry matches, the result equals
    // entries.size().
    return std::find_if(entries.begin(), entries.end(),
                        [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }) -
           entries.begin();
  }
  size_t LastIndexOf(const std::string& entry) const {
    const auto& entries = journal.Entries();
    // Turns a reverse position into a forward index. With five entries and the match last, rend
    // minus rbegin is 5, minus 1 gives 4. When there is no match, the result wraps to the largest
    // size_t.
    return entries.rend() - std::find(entries.rbegin(), entries.rend(), entry) - 1;
  }
  std::vector<std::string> MessageCodes() const {
    std::vector<std::string> codes;
    for (const auto& message : services.Messages()) {
      // The last six units of each text are its code, for example "INS004".
      codes.push_back(WideToUtf8(message.text.substr(message.text.size() - 6).c_str()));
    }
    return codes;
  }
  std::u16string SettingText(const std::u16string& key, const WideChar* name) const {
    const auto value = keys.FindValue(key, name);
    return value ? value->Text() : u"<none>";
  }

  const std::vector<uint8_t> plain = SetupProgramBytes();
  // Members are initialised in declaration order, so plain exists before wrap compresses it, and
  // files and keys exist before the journal and wrappers that hold them.
  WrapSettings wrap = RecordedFor(Compress(plain));
  // Any non-null value serves; the same handle goes to RunBootstrap and keys the resource.
  platform::ModuleHandle instance = reinterpret_cast<platform::ModuleHandle>(0x400000);
  MemoryFileSystem files;
  registry::testing::MemoryRegistry keys;
  CallJournal journal{files, keys};
  JournalingFileSystem fileSystem{files, journal};
  JournalingRegistry registryApi{keys, journal};
  RecordingServices services{journal};
};

TEST_F(BootstrapSequenceTest, SuccessfulRunExpandsLaunchesWaitsAndCleansUpInOrder) {
  // A deeper unrelated key checks that removing the vendor key removes its whole tree, since the
  // key must be gone afterwards.
  keys.AddKey(kVendorKey + u"\\Unrelated\\Deeper");
  // Two busy polls before the launcher reports done, matching LaunchedRunCalls(2).
  services.pollsWhileSetupRuns = 2;
  bool sawLaunchState = false;
  // Runs at the moment of launch and checks the state the setup program would find.
  services.onLaunch = [&] {
    sawLaunchState = true;
    ASSERT_NE(files.FileContents(kExpanded), nullptr);
    EXPECT_EQ(*files.FileContents(kExpanded), plain);
    EXPECT_EQ(files.OpenHandleCount(), 0u) << "both streams are closed before the launch";
    EXPECT_EQ(SettingText(kRegistrationKey, u"Temp"), u"true");
    EXPECT_EQ(SettingText(kInstallationKey, u"Path"), services.moduleFileName);
  };

  EXPECT_EQ(Run(), kExitSuccess);

  EXPECT_TRUE(sawLaunchState);
  EXPECT_EQ(ServiceCalls(), LaunchedRunCalls(2));
  EXPECT_TRUE(services.Messages().empty());

  // No file work before the opening pause is over; the folder is made before setting 1 is
  // written; the payload is opened before the file is created; setting 0 comes before the launch.
  const size_t firstFileWork = FirstIndexOf("fs ");
  // Asserted because the ordering checks below are only meaningful if file work starts right after
  // the pause.
  ASSERT_EQ(firstFileWork, ShowingCalls().size());
  EXPECT_EQ(FirstIndexOf("fs FileAttributes c:\\ZENTTEMP"), firstFileWork);
  EXPECT_LT(FirstIndexOf("fs MakeDirectory c:\\ZENTTEMP"), FirstIndexOf("reg SetValue"));
  EXPECT_LT(FirstIndexOf("fs FindResource"), FirstIndexOf("fs CreateAlways"));
  EXPECT_LT(FirstIndexOf("reg SetValue " + WideToUtf8(kInstallationKey.c_str())),
            FirstIndexOf("StartLauncher"));

  // The clean-up comes after the second pause, file before folder before keys, all before the
  // dialog goes.
  const size_t removeFile = FirstIndexOf("fs RemoveFile c:\\ZENTTEMP\\ZivEderavo.exe");
  // The file removal follows the last sleep of the clean-up pause, and the folder removal follows
  // it at once.
  EXPECT_EQ(journal.Entries()[removeFile - 1], "Sleep 100");
  EXPECT_EQ(journal.Entries()[removeFile + 1], "fs RemoveDirectory c:\\ZENTTEMP");
  EXPECT_LT(removeFile, FirstIndexOf("reg DeleteKey"));
  // The last hide is Run's; the earlier one comes from the wait for the launcher.
  EXPECT_LT(LastIndexOf("reg DeleteKey Software\\Quorlith"), LastIndexOf("ShowDialog dialog hide"));

  // Settings 1, 2 (already gone with 1), 0 and 3 with everything below the maker's key.
  std::vector<std::string> removalsBegun;
  // Collects, in journal order, each OpenKey with ENUMERATE_SUB_KEYS on one of the three keys. The
  // second Registration open finds nothing, because removing setting 1 already took setting 2.
  for (const std::string& open : EntriesStartingWith("reg OpenKey ")) {
    for (const std::u16string& key : {kRegistrationKey, kInstallationKey, kVendorKey}) {
      const std::string start = "reg OpenKey " + WideToUtf8(key.c_str()) + " ENUMERATE_SUB_KEYS";
      if (open.rfind(start, 0) == 0) removalsBegun.push_back(open);
    }
  }
  EXPECT_THAT(
      removalsBegun,
      ElementsAre(
          "reg OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration ENUMERATE_SUB_KEYS",
          "reg OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration ENUMERATE_SUB_KEYS -> "
          "FILE_NOT_FOUND",
          "reg OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Installation ENUMERATE_SUB_KEYS",
          "reg OpenKey Software\\Quorlith ENUMERATE_SUB_KEYS"));
  const auto deletions = EntriesStartingWith("reg DeleteKey");
  // Asserted so that the indexing below stays in range.
  ASSERT_GE(deletions.size(), 3u);
  EXPECT_EQ(deletions.front(), "reg DeleteKey Software\\Quorlith\\NOVRASKwyxicon\\Registration");
  EXPECT_EQ(deletions[1], "reg DeleteKey Software\\Quorlith\\NOVRASKwyxicon\\Installation");
  EXPECT_EQ(deletions.back(), "reg DeleteKey Software\\Quorlith");

  EXPECT_FALSE(files.HasFile(kExpanded));
  EXPECT_FALSE(files.HasFolder(kFolder));
  EXPECT_FALSE(keys.KeyExists(kVendorKey));
  EXPECT_EQ(files.OpenHandleCount(), 0u);
  EXPECT_EQ(keys.OpenHandleCount(), 0u);
}

TEST_F(BootstrapSequenceTest, SecondInstanceEndsAtOnceTouchingNothing) {
  services.anotherInstanceRuns = true;
  EXPECT_EQ(Run(), kExitSuccess);
  // The claim fails, so nothing else is journaled: no dialog, file or registry call.
  EXPECT_THAT(journal.Entries(), ElementsAre("ClaimSingleInstance NOVRASK WYX Installer"));
  EXPECT_TRUE(services.Messages().empty());
}

// When the folder already exists, there is no MakeDirectory and no Temp value. The clean-up still
// calls RemoveDirectory once, yet the unrelated file survives.
TEST_F(BootstrapSequenceTest, ExistingFolderIsUsedWithoutWritingSettingOneAndKeepsOtherFiles) {
  files.AddFolder(kFolder);
  files.AddFile(kFolder + u"\\other.txt", {1, 2, 3});
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(files.CallCount(Operation::kMakeDirectory), 0u);
  EXPECT_TRUE(EntriesStartingWith("reg SetValue " + WideToUtf8(kRegistrationKey.c_str())).empty());
  EXPECT_EQ(files.CallCount(Operation::kRemoveDirectory), 1u);
  EXPECT_TRUE(files.HasFile(kFolder + u"\\other.txt"));
  EXPECT_FALSE(files.HasFile(kExpanded));
  EXPECT_FALSE(keys.KeyExists(kRegistrationKey));
  EXPECT_TRUE(services.Messages().empty());
}

// The module path buffer holds 259 units and the terminator.
struct ModulePathCase {
  // The path length in units, without the terminator.
  size_t units;
  bool recorded;
};

class ModulePathTest : public BootstrapSequenceTest,
                       public ::testing::WithParamInterface<ModulePathCase> {};

TEST_P(ModulePathTest, IsRecordedOnlyWhenItFitsWholeAndTheRunGoesOnEitherWay) {
  // "C:\\" plus ".exe" take 7 units, so the x's make up the rest. For 259, that is 252 x's.
  services.moduleFileName = u"C:\\" + std::u16string(GetParam().units - 7, u'x') + u".exe";
  ASSERT_EQ(services.moduleFileName.size(), GetParam().units);
  std::u16string stored;
  services.onLaunch = [&] { stored = SettingText(kInstallationKey, u"Path"); };

  EXPECT_EQ(Run(), kExitSuccess);

  // Path is written only when ModuleFileName reported the whole path.
  EXPECT_EQ(stored, GetParam().recorded ? services.moduleFileName : u"<none>");
  // Either way the run goes on with the calls of a launch that needs no busy poll.
  EXPECT_EQ(ServiceCalls(), LaunchedRunCalls(0));
  EXPECT_FALSE(files.HasFile(kExpanded));
  EXPECT_FALSE(keys.KeyExists(kVendorKey));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ModulePathTest,
                         ::testing::Values(ModulePathCase{259, true}, ModulePathCase{260, false},
                                           ModulePathCase{300, false}));

TEST_F(BootstrapSequenceTest, SetupProgramThatCannotStartIsReportedByTheLauncherThenCleanedUp) {
  services.setupProgramFailsToStart = true;
  services.pollsWhileSetupRuns = 1;  // the launcher's message box is still open
  EXPECT_EQ(Run(), INS007);
  EXPECT_EQ(ServiceCalls(), LaunchedRunCalls(1)) << "waits for the launcher, then cleans up";
  EXPECT_TRUE(services.Messages().empty()) << "the launcher's message is the only one";
  EXPECT_FALSE(files.HasFile(kExpanded));
  EXPECT_FALSE(files.HasFolder(kFolder));
  EXPECT_FALSE(keys.KeyExists(kVendorKey));
}

TEST_F(BootstrapSequenceTest, LauncherThreadThatCannotStartCountsAsFailedLaunchWithoutWaiting) {
  services.launcherThreadStarts = false;
  EXPECT_EQ(Run(), INS007);

  // With no launcher thread there is no 2000 ms settle and no polling. The message comes right
  // after StartLauncher, and then the clean-up runs.
  std::vector<std::string> expected = ShowingCalls();
  expected.insert(expected.end(),
                  {"StartLauncher", "ShowMessage INS007", "ShowDialog dialog hide",
                   "SetDialogItemText dialog 1000 Removing Temporary files.   Please Wait....."});
  AppendCleanUp(&expected);
  EXPECT_EQ(ServiceCalls(), expected);

  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].text, u"Launch Failed!" + kSupportLine + u"INS007");
  EXPECT_EQ(services.Messages()[0].caption, u"Error");
  EXPECT_EQ(services.Messages()[0].flags, 0x30u);
  // Unlike the fatal rows, this message is owned by the dialog.
  EXPECT_EQ(services.Messages()[0].owner, services.dialogToCreate);
  EXPECT_FALSE(files.HasFile(kExpanded));
  EXPECT_FALSE(files.HasFolder(kFolder));
  EXPECT_FALSE(keys.KeyExists(kVendorKey));
}

// The rows of the outcome tables that end with fatal messages.
struct FatalCase;

// Forward-declared FatalCase lets this fixture exist before the rows, whose arrange step takes it
// by reference.
class FatalOutcomeTest : public BootstrapSequenceTest,
                         public ::testing::WithParamInterface<FatalCase> {};

// Each column names its values, so that a row reads without counting positions.
enum class Dialog { kNeverMade, kMadeThenDestroyed };
enum class WorkingFolder { kAbsent, kLeft };
enum class TemporaryFolderSetting { kAbsent, kLeftTrue };

// A size the check skips.
constexpr long kAnySize = -1;  // whatever the pump wrote before it failed

struct ExpandedFile {
  bool left;
  long size;
};
// The expanded file must not exist after the run.
constexpr ExpandedFile kNoExpandedFile{false, 0};
constexpr ExpandedFile ExpandedFileOf(long size) {
  return {true, size};
}

// One row: arrange injects the fault, codes lists the messages in order, and the remaining fields
// describe what is left afterwards.
struct FatalCase {
  const char* name;
  std::function<void(FatalOutcomeTest&)> arrange;
  std::vector<std::string> codes;
  FatalCode exitCode;
  Dialog dialog;
  WorkingFolder folderAfter;
  ExpandedFile fileAfter;
  TemporaryFolderSetting settingAfter;
};

// Installed as the codec's allocation gate, so the codec cannot attach.
bool RefuseEveryAllocation(size_t) {
  return false;
}
// Swallows the allocation notice that the refused allocations raise.
void IgnoreNotice(const WideChar*) {}

const FatalCase kFatalCases[] = {
    {"DialogCannotBeCreated",
     [](FatalOutcomeTest& test) { test.services.dialogToCreate = nullptr; },
     {"INS002"},
     INS002,
     Dialog::kNeverMade,
     WorkingFolder::kAbsent,
     kNoExpandedFile,
     TemporaryFolderSetting::kAbsent},
    {"FolderCannotBeMade",
     [](FatalOutcomeTest& test) {
       test.keys.AddValue(kRegistrationKey, u"Temp", u"true");  // left by an earlier run
       // MakeDirectory fails, so the sequence removes the Temp value an earlier run left.
       test.files.FailOperation(Operation::kMakeDirectory, kFolder);
     },
     {"INS001"},
     INS001,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kAbsent,
     kNoExpandedFile,
     TemporaryFolderSetting::kAbsent},
    {"FolderNameTakenByFile",
     [](FatalOutcomeTest& test) { test.files.AddFile(kFolder, {'x'}); },
     {"INS003"},
     INS003,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kAbsent,
     kNoExpandedFile,
     TemporaryFolderSetting::kAbsent},
    {"WriteOfExpandedFileFails",
     [](FatalOutcomeTest& test) { test.files.FailOperation(Operation::kWrite, kExpanded, 1, 1); },
     {"INS004"},
     INS004,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     ExpandedFileOf(2048),
     TemporaryFolderSetting::kLeftTrue},
    {"PayloadCutShort",
     [](FatalOutcomeTest& test) {
       // Replaces the resource with half of the compressed program; the row accepts any size of
       // expanded file.
       std::vector<uint8_t> payload = Compress(test.plain);
       payload.resize(payload.size() / 2);
       test.files.AddResource(test.instance, u"ZIVEDERAVO.EXE", u"COMPRESSED", payload);
     },
     {"INS004"},
     INS004,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     ExpandedFileOf(kAnySize),
     TemporaryFolderSetting::kLeftTrue},
    {"PayloadFailsItsCheck",
     [](FatalOutcomeTest& test) {
       std::vector<uint8_t> payload = Compress(test.plain);
       // One flipped bit keeps the size, but the CRC no longer matches. PayloadPassesCheck fails
       // before ExpandStream, so the created file stays empty.
       payload[payload.size() / 3] ^= 0x10;
       test.files.AddResource(test.instance, u"ZIVEDERAVO.EXE", u"COMPRESSED", payload);
     },
     {"INS004"},
     INS004,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     ExpandedFileOf(0),
     TemporaryFolderSetting::kLeftTrue},
    {"CodecCannotBeAttached",
     [](FatalOutcomeTest&) {
       // No allocation succeeds, so the expansion fails, its notice is silenced, and the created
       // file stays empty.
       platform::RedirectAllocNotice(IgnoreNotice);
       codec::SetCodecAllocationGate(RefuseEveryAllocation);
     },
     {"INS004"},
     INS004,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     ExpandedFileOf(0),
     TemporaryFolderSetting::kLeftTrue},
    {"PayloadResourceMissing",
     [](FatalOutcomeTest& test) {
       // The source never opens, so nothing is expanded. The destination is still created and
       // closed, which leaves an empty file.
       test.files.FailOperation(Operation::kFindResource, u"ZIVEDERAVO.EXE");
     },
     {"INS005"},
     INS005,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     ExpandedFileOf(0),
     TemporaryFolderSetting::kLeftTrue},
    {"ExpandedFileCannotBeCreated",
     [](FatalOutcomeTest& test) { test.files.FailOperation(Operation::kCreateAlways, kExpanded); },
     {"INS006"},
     INS006,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     kNoExpandedFile,
     TemporaryFolderSetting::kLeftTrue},
    {"NeitherStreamOpens",
     [](FatalOutcomeTest& test) {
       // Both streams fail: both messages appear in step order, and the first one, INS005, decides
       // the exit code.
       test.files.FailOperation(Operation::kFindResource, u"ZIVEDERAVO.EXE");
       test.files.FailOperation(Operation::kCreateAlways, kExpanded);
     },
     {"INS005", "INS006"},
     INS005,
     Dialog::kMadeThenDestroyed,
     WorkingFolder::kLeft,
     kNoExpandedFile,
     TemporaryFolderSetting::kLeftTrue},
};

std::string CaseName(const ::testing::TestParamInfo<FatalCase>& info) {
  // gtest names each instantiated row after its name field.
  return info.param.name;
}

std::u16string Headline(const std::string& code) {
  // The headline for each code; every other code the rows produce shares "File Failure!".
  if (code == "INS001" || code == "INS003") return u"Cannot create working folder";
  if (code == "INS002") return u"Initial Window Creation Failed";
  if (code == "INS004") return u"Decompressor Failed!";
  return u"File Failure!";
}

TEST_P(FatalOutcomeTest, ShowsItsMessagesClosesTheDialogAndLeavesWhatTheTableSays) {
  const FatalCase& outcome = GetParam();
  outcome.arrange(*this);

  EXPECT_EQ(Run(), outcome.exitCode);

  EXPECT_EQ(MessageCodes(), outcome.codes);
  for (const auto& message : services.Messages()) {
    const std::string code = WideToUtf8(message.text.substr(message.text.size() - 6).c_str());
    // Codes share prefix and width, so string order matches number order: INS001 to INS003 are
    // terminal.
    const bool terminal = code <= "INS003";
    EXPECT_EQ(message.text, Headline(code) + kSupportLine + Utf8ToWide(code));
    EXPECT_EQ(message.text.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(message.caption, terminal ? u"Terminal Error" : u"ERROR");
    EXPECT_EQ(message.flags, terminal ? 0x00u : 0x30u);
    // The fatal rows show their messages with no owner.
    EXPECT_EQ(message.owner, nullptr);
  }

  const std::vector<std::string> calls = ServiceCalls();
  // No row may reach the launch.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartLauncher"), 0);
  if (outcome.dialog == Dialog::kMadeThenDestroyed) {
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "ShowDialog dialog hide");
    EXPECT_EQ(calls.back(), "DestroyDialog dialog");
    // A single show means the clean-up, which shows the dialog again, never ran.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowDialog dialog show"), 1);
  } else {
    // Without a dialog the message is the last call, and the file system and registry are never
    // touched.
    EXPECT_EQ(calls.back(), "ShowMessage INS002");
    EXPECT_TRUE(files.Calls().empty());
    EXPECT_TRUE(keys.CallLog().empty());
  }

  EXPECT_EQ(files.HasFolder(kFolder), outcome.folderAfter == WorkingFolder::kLeft);
  EXPECT_EQ(files.HasFile(kExpanded), outcome.fileAfter.left);
  if (outcome.fileAfter.left && outcome.fileAfter.size != kAnySize) {
    EXPECT_EQ(static_cast<long>(files.FileContents(kExpanded)->size()), outcome.fileAfter.size);
  }
  EXPECT_EQ(files.OpenHandleCount(), 0u);
  EXPECT_EQ(SettingText(kRegistrationKey, u"Temp"),
            outcome.settingAfter == TemporaryFolderSetting::kLeftTrue ? u"true" : u"<none>");
  EXPECT_FALSE(keys.KeyExists(kInstallationKey)) << "setting 0 is written only after expansion";
  // No RemoveFile, since a fatal row never reaches CleanUp.
  EXPECT_EQ(files.CallCount(Operation::kRemoveFile), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatalOutcomeTest, ::testing::ValuesIn(kFatalCases), CaseName);

TEST_F(BootstrapSequenceTest, FileInPlaceOfTheFolderIsLeftUntouchedAndNoKeyIsWritten) {
  // A file standing at the folder path must survive with its contents.
  files.AddFile(kFolder, {'k', 'e', 'e', 'p'});
  EXPECT_EQ(Run(), INS003);
  EXPECT_EQ(*files.FileContents(kFolder), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(keys.CallLog().empty());
  // Only the attribute query touches the file system before INS003 ends the run.
  EXPECT_THAT(EntriesStartingWith("fs "), ElementsAre("fs FileAttributes c:\\ZENTTEMP"));
}

}  // namespace
}  // namespace bootstrap

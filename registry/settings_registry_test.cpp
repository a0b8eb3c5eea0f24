/*
 * Tests for the setting table and for the writing of settings, run against an in-memory registry
 * that can log each call, count open handles and refuse to open a key. The table test pins every
 * row field by field. The other tests drive FindSetting and WriteSetting and then read the result
 * back from the memory registry. They check the stored bytes, the exact order of registry calls,
 * and the cases where nothing may be touched at all: an unknown id, an absent default, text too
 * long for the buffer, and a key that can be neither opened nor created.
 */
#include "registry/settings_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "registry/memory_registry.h"

namespace registry {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MemoryRegistry;

constexpr char16_t kRegistrationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Registration";
constexpr char16_t kInstallationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Installation";

// A null pointer becomes a marker string, so that a null field and a present one compare as plain
// strings without ever dereferencing null.
std::u16string Text(const WideChar* text) {
  return text == nullptr ? u"<absent>" : text;
}

TEST(SettingTable, HoldsTheFiveRowsInOrder) {
  struct Row {
    int32_t id;
    PredefinedKey root;
    const char16_t* subKey;
    const char16_t* valueName;
    const char16_t* defaultText;
  };
  const PredefinedKey hklm = PredefinedKey::kLocalMachine;
  const Row expected[] = {
      {SETTING_INSTALL_PATH, hklm, kInstallationKey, u"Path", u"0"},
      {SETTING_TEMP_FOLDER, hklm, kRegistrationKey, u"Temp", u"0"},
      {SETTING_SUCCESS, hklm, kRegistrationKey, u"Success", u"0"},
      {SETTING_VENDOR_ROOT, hklm, u"Software\\Quorlith", nullptr, nullptr},
      {SETTING_END, PredefinedKey::kNone, nullptr, nullptr, nullptr},
  };
  // The first four rows are real settings of string type; the end row carries type 0 and only
  // nulls.
  for (size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(SettingTable[row].id, expected[row].id);
    EXPECT_EQ(SettingTable[row].rootKey, expected[row].root);
    EXPECT_EQ(SettingTable[row].valueType, row < 4 ? kRegSz : 0u);
    EXPECT_EQ(Text(SettingTable[row].subKey), Text(expected[row].subKey));
    EXPECT_EQ(Text(SettingTable[row].valueName), Text(expected[row].valueName));
    EXPECT_EQ(Text(SettingTable[row].defaultText), Text(expected[row].defaultText));
  }
  EXPECT_EQ(KeyHandle(SettingTable[0].rootKey), LocalMachine());
  // The exact lengths pin the stored key paths themselves, not only their prefixes.
  EXPECT_EQ(WideLength(SettingTable[0].subKey), 45u);
  EXPECT_EQ(WideLength(SettingTable[3].subKey), 17u);
}

TEST(FindSetting, ReturnsTheRowPositionOrMinusOne) {
  MemoryRegistry memory;
  const SettingsRegistry settings(memory);
  // Id -1 equals SETTING_END, but it is still not found. FindSetting's loop stops when it reaches
  // the end row, before comparing it, so id -1 runs past positions 0 to 3 and returns -1.
  const struct {
    int32_t id;
    int32_t position;
  } cases[] = {{0, 0},   {1, 1},   {2, 2},        {3, 3},       {4, -1},
               {-1, -1}, {-2, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
  for (const auto& c : cases) EXPECT_EQ(settings.FindSetting(c.id), c.position) << c.id;
}

// Stored bytes are (units + 1) × 2. For example, "true" is 5 units with its terminator, so 10
// bytes. The 259-unit text plus its terminator fills all 260 units of the buffer, giving 520
// bytes.
TEST(WriteSetting, StoresTheTextWithItsTerminator) {
  const std::u16string longest(259, u'p');
  const struct {
    int32_t id;
    const WideChar* text;
    const char16_t* key;
    const char16_t* name;
    std::u16string stored;
    size_t bytes;
  } cases[] = {
      {SETTING_TEMP_FOLDER, u"true", kRegistrationKey, u"Temp", u"true", 10},
      {SETTING_INSTALL_PATH, nullptr, kInstallationKey, u"Path", u"0", 4},
      {SETTING_TEMP_FOLDER, nullptr, kRegistrationKey, u"Temp", u"0", 4},
      {SETTING_SUCCESS, nullptr, kRegistrationKey, u"Success", u"0", 4},
      {SETTING_TEMP_FOLDER, u"", kRegistrationKey, u"Temp", u"", 2},
      {SETTING_INSTALL_PATH, longest.c_str(), kInstallationKey, u"Path", longest, 520},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " " << c.bytes);
    // Each case gets a fresh memory registry, so every write starts with the key absent.
    MemoryRegistry memory;
    SettingsRegistry(memory).WriteSetting(c.id, c.text);
    const auto value = memory.FindValue(c.key, c.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, kRegSz);
    EXPECT_EQ(value->data.size(), c.bytes);
    EXPECT_EQ(value->Text(), c.stored);
    // No handle may stay open, which shows that CloseKey follows SetValue.
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// OpenKey is tried first. It fails with FILE_NOT_FOUND on the first write only, so CreateKey
// appears once; the second write opens the existing key directly.
TEST(WriteSetting, CreatesTheKeyPathOnlyWhenItCannotOpenTheKey) {
  MemoryRegistry memory;
  memory.LogCalls(true);
  SettingsRegistry settings(memory);

  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  EXPECT_THAT(memory.CallLog(),
              ElementsAre("OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration SET_VALUE "
                          "-> FILE_NOT_FOUND",
                          "CreateKey Software\\Quorlith\\NOVRASKwyxicon\\Registration SET_VALUE",
                          "SetValue Software\\Quorlith\\NOVRASKwyxicon\\Registration Temp=true",
                          "CloseKey Software\\Quorlith\\NOVRASKwyxicon\\Registration"));

  memory.ClearCallLog();
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"again");
  EXPECT_THAT(memory.CallLog(),
              ElementsAre("OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration SET_VALUE",
                          "SetValue Software\\Quorlith\\NOVRASKwyxicon\\Registration Temp=again",
                          "CloseKey Software\\Quorlith\\NOVRASKwyxicon\\Registration"));
  EXPECT_EQ(memory.FindValue(kRegistrationKey, u"Temp")->Text(), u"again");
  // The create on the first write left one Registration subkey, and the later open added no
  // duplicate.
  EXPECT_THAT(memory.SubkeyNames(u"Software\\Quorlith\\NOVRASKwyxicon"),
              ElementsAre(u"Registration"));
}

// With 260 units the terminator needs a 261st unit, so WideCopyBounded fails and WriteSetting
// returns before any registry call. The earlier write ran before logging was switched on, so the
// log stays empty.
TEST(WriteSetting, RefusesTextLongerThanTheBufferAndKeepsTheOldValue) {
  MemoryRegistry memory;
  SettingsRegistry settings(memory);
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\old\\path.exe");
  memory.LogCalls(true);

  for (size_t length : {260u, 261u, 4096u}) {
    const std::u16string tooLong(length, u'q');
    settings.WriteSetting(SETTING_INSTALL_PATH, tooLong.c_str());
  }
  EXPECT_THAT(memory.CallLog(), IsEmpty());
  EXPECT_EQ(memory.FindValue(kInstallationKey, u"Path")->Text(), u"c:\\old\\path.exe");
}

TEST(WriteSetting, TouchesNoKeyForAnUnknownIdOrAnAbsentDefault) {
  MemoryRegistry memory;
  memory.LogCalls(true);
  SettingsRegistry settings(memory);
  // None of these ids is in the table. The vendor-root row has no default, so with null text its
  // source is null and the write stops early.
  for (int32_t id : {4, -1, -2, 1000}) {
    settings.WriteSetting(id, u"true");
    settings.WriteSetting(id, nullptr);
  }
  settings.WriteSetting(SETTING_VENDOR_ROOT, nullptr);
  EXPECT_THAT(memory.CallLog(), IsEmpty());
  // No key was created anywhere under the root.
  EXPECT_THAT(memory.SubkeyNames(u""), IsEmpty());
}

TEST(WriteSetting, GivesUpQuietlyWhenTheKeyCanNeitherBeOpenedNorCreated) {
  MemoryRegistry memory;
  // Both open and create fail. With no key handle there is no SetValue and no CloseKey, and the
  // key is not left behind.
  memory.RefuseOpen(kRegistrationKey);
  memory.LogCalls(true);
  SettingsRegistry(memory).WriteSetting(SETTING_TEMP_FOLDER, u"true");
  EXPECT_THAT(memory.CallLog(),
              ElementsAre("OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration SET_VALUE "
                          "-> FILE_NOT_FOUND",
                          "CreateKey Software\\Quorlith\\NOVRASKwyxicon\\Registration SET_VALUE "
                          "-> ACCESS_DENIED"));
  EXPECT_FALSE(memory.KeyExists(kRegistrationKey));
}

}  // namespace
}  // namespace registry

/*
 * Tests the depth-first key removal of SettingsRegistry against the in-memory registry, mostly by
 * reading its call log. The log shows the order of opens, listings, closes and deletes, and what
 * stays when a child is refused or a link is met. The tests also check that every opened handle is
 * closed again. Each case builds a fresh registry and turns logging on just before the call under
 * test. It then checks the log together with the remaining keys and values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registry/memory_registry.h"
#include "registry/settings_registry.h"

namespace registry {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MemoryRegistry;

// Paths below HKEY_LOCAL_MACHINE that the expectations compare against.
constexpr char16_t kVendorKey[] = u"Software\\Quorlith";
constexpr char16_t kProductKey[] = u"Software\\Quorlith\\NOVRASKwyxicon";
constexpr char16_t kRegistrationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Registration";
constexpr char16_t kInstallationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Installation";

std::u16string ValueText(const MemoryRegistry& memory, const std::u16string& path,
                         const WideChar* name) {
  const auto value = memory.FindValue(path, name);
  return value ? value->Text() : u"<none>";
}

// Matches text anywhere in a line, so a path followed by a backslash also matches calls on every
// key below it.
size_t LinesContaining(const std::vector<std::string>& log, const std::string& text) {
  return std::count_if(log.begin(), log.end(), [&text](const std::string& line) {
    return line.find(text) != std::string::npos;
  });
}

TEST(DeleteKeyTree, RemovesChildrenBottomUpAndTheStartingKeyLast) {
  MemoryRegistry memory;
  memory.AddValue(u"T\\a\\b", u"Deep", u"1");
  memory.AddValue(u"T", u"Own", u"2");
  memory.AddKey(u"T\\c");
  memory.AddKey(u"Beside");
  memory.LogCalls(true);

  // The starting key is opened with OpenKey, so a link there would be followed; every key below it
  // is opened as itself.
  SettingsRegistry(memory).DeleteKeyTree(LocalMachine(), u"T");

  // Each key is listed at index 0 again after a child goes. Each key is closed before its own
  // delete, because DeleteKey takes the root and path, not the handle.
  EXPECT_THAT(memory.CallLog(),
              ElementsAre("OpenKey T ENUMERATE_SUB_KEYS",  //
                          "EnumKey T 0 a",                 //
                          "OpenKeyAsItself T\\a ENUMERATE_SUB_KEYS", "EnumKey T\\a 0 b",
                          "OpenKeyAsItself T\\a\\b ENUMERATE_SUB_KEYS",
                          "EnumKey T\\a\\b 0 -> NO_MORE_ITEMS", "CloseKey T\\a\\b",
                          "DeleteKey T\\a\\b",                        //
                          "EnumKey T\\a 0 -> NO_MORE_ITEMS",          //
                          "CloseKey T\\a", "DeleteKey T\\a",          //
                          "EnumKey T 0 c",                            //
                          "OpenKeyAsItself T\\c ENUMERATE_SUB_KEYS",  //
                          "EnumKey T\\c 0 -> NO_MORE_ITEMS",          //
                          "CloseKey T\\c", "DeleteKey T\\c",          //
                          "EnumKey T 0 -> NO_MORE_ITEMS",             //
                          "CloseKey T", "DeleteKey T"));
  // Beside lies outside the walk and stays.
  EXPECT_THAT(memory.SubkeyNames(u""), ElementsAre(u"Beside"));
  EXPECT_EQ(memory.OpenHandleCount(), 0u);
}

TEST(DeleteKeyTree, RemovesEveryChildWhateverItsNameLength) {
  // Different orders and name lengths, and no children at all, check that re-listing at index 0
  // reaches every child.
  const std::vector<std::vector<std::u16string>> childSets = {
      {u"a", u"bb", u"ccc"}, {u"ccc", u"bb", u"a"}, {u"xy", u"ab"}, {u"only"}, {}};
  for (const auto& children : childSets) {
    MemoryRegistry memory;
    memory.AddValue(u"K", u"Value", u"v");
    for (const auto& child : children) memory.AddValue(u"K\\" + child, u"Inner", u"i");
    SettingsRegistry(memory).DeleteKeyTree(LocalMachine(), u"K");
    EXPECT_FALSE(memory.KeyExists(u"K")) << children.size();
  }
}

// A link below the starting key goes as itself: the walk opens it as the link, finds no subkeys
// there and deletes it, so nothing of the tree it names is listed or deleted, and that tree stays
// whole with its values. A sibling that may not be deleted, listed after the link, keeps the
// link's parent in place to show that the link itself is gone.
TEST(RemoveSettingKey, RemovesALinkAsItselfAndLeavesTheTreeItNamesWhole) {
  // Cases: a link directly under the vendor key, a link deep under the registration key, a
  // dangling link to a missing key, and a link that points back up to the vendor key.
  const struct {
    int32_t setting;
    const char16_t* link;
    const char16_t* target;
    const char16_t* keptSibling;  // refused deletion, or none
  } cases[] = {
      {SETTING_VENDOR_ROOT, u"Software\\Quorlith\\Link", u"Software\\Victim", nullptr},
      {SETTING_TEMP_FOLDER, u"Software\\Quorlith\\NOVRASKwyxicon\\Registration\\Link",
       u"Software\\Victim", u"Zulu"},
      {SETTING_VENDOR_ROOT, u"Software\\Quorlith\\Dangling", u"Software\\Nowhere", nullptr},
      {SETTING_VENDOR_ROOT, u"Software\\Quorlith\\NOVRASKwyxicon\\Loop", u"Software\\Quorlith",
       u"Zulu"},
  };
  for (const auto& c : cases) {
    const std::u16string link = c.link;
    const std::string shownLink = WideToUtf8(c.link);
    SCOPED_TRACE(shownLink);
    MemoryRegistry memory;
    memory.AddValue(u"Software\\Victim", u"Own", u"v");
    memory.AddValue(u"Software\\Victim\\Inner\\Deep", u"Deep", u"d");
    memory.AddKey(u"Software\\Victim\\Other");
    memory.AddValue(kRegistrationKey, u"Temp", u"true");
    // AddLink creates any missing parents of the link before adding it.
    memory.AddLink(link, c.target);
    // The link's parent is its path up to the last backslash; the refused sibling is placed there.
    const std::u16string parent = link.substr(0, link.rfind(u'\\'));
    if (c.keptSibling != nullptr) {
      memory.AddKey(parent + u"\\" + c.keptSibling);
      memory.RefuseDelete(parent + u"\\" + c.keptSibling);
    }
    memory.LogCalls(true);

    // As the expectations below show, SETTING_VENDOR_ROOT starts at the vendor key and
    // SETTING_TEMP_FOLDER at the registration key.
    SettingsRegistry(memory).RemoveSettingKey(c.setting);

    EXPECT_THAT(memory.SubkeyNames(u"Software\\Victim"), ElementsAre(u"Inner", u"Other"));
    EXPECT_THAT(memory.SubkeyNames(u"Software\\Victim\\Inner"), ElementsAre(u"Deep"));
    EXPECT_EQ(ValueText(memory, u"Software\\Victim", u"Own"), u"v");
    EXPECT_EQ(ValueText(memory, u"Software\\Victim\\Inner\\Deep", u"Deep"), u"d");
    const auto& log = memory.CallLog();
    EXPECT_THAT(log,
                ::testing::IsSupersetOf({"OpenKeyAsItself " + shownLink + " ENUMERATE_SUB_KEYS",
                                         "EnumKey " + shownLink + " 0 -> NO_MORE_ITEMS",
                                         "DeleteKey " + shownLink}));
    // No logged call may name a path below the link, which proves the walk never went through it.
    EXPECT_EQ(LinesContaining(log, shownLink + "\\"), 0u) << "nothing is reached through the link";
    if (c.keptSibling != nullptr) {
      EXPECT_THAT(memory.SubkeyNames(parent), ElementsAre(c.keptSibling));
    } else {
      // With no refused sibling, the walk clears the whole vendor key, link included.
      EXPECT_FALSE(memory.KeyExists(kVendorKey));
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

TEST(RemoveSettingKey, RemovesTheKeysOfAWholeRunInTheBootstrapsOrder) {
  MemoryRegistry memory;
  SettingsRegistry settings(memory);
  // WriteSetting creates the registration and installation keys under the product key.
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\setup.exe");
  memory.AddValue(kRegistrationKey, u"Success", u"1");
  memory.AddKey(u"Software\\Quorlith\\Other\\Deeper\\Deepest");
  memory.AddKey(u"Software\\Quorlith\\NOVRASKwyxicon\\Registration\\Below");
  memory.AddKey(u"Software\\Elsewhere");

  // Only the registration key goes, together with its subkey Below; the installation value stays.
  settings.RemoveSettingKey(SETTING_TEMP_FOLDER);
  EXPECT_FALSE(memory.KeyExists(kRegistrationKey));
  EXPECT_TRUE(memory.FindValue(kInstallationKey, u"Path").has_value());

  memory.LogCalls(true);
  // SETTING_SUCCESS names the same registration key, so this removal finds it missing and makes no
  // further call.
  settings.RemoveSettingKey(SETTING_SUCCESS);
  EXPECT_THAT(memory.CallLog(),
              ElementsAre("OpenKey Software\\Quorlith\\NOVRASKwyxicon\\Registration "
                          "ENUMERATE_SUB_KEYS -> FILE_NOT_FOUND"));
  memory.LogCalls(false);

  settings.RemoveSettingKey(SETTING_INSTALL_PATH);
  EXPECT_THAT(memory.SubkeyNames(kProductKey), IsEmpty());

  // The vendor key goes together with its other branch and that branch's three-deep chain, leaving
  // Elsewhere as the only child of Software.
  settings.RemoveSettingKey(SETTING_VENDOR_ROOT);
  EXPECT_THAT(memory.SubkeyNames(u"Software"), ElementsAre(u"Elsewhere"));
  EXPECT_EQ(memory.OpenHandleCount(), 0u);
}

TEST(RemoveSettingKey, TouchesNoKeyForAnUnknownId) {
  MemoryRegistry memory;
  memory.AddValue(kRegistrationKey, u"Temp", u"true");
  memory.LogCalls(true);
  SettingsRegistry settings(memory);
  // None of these ids is in the table, so RemoveSettingKey returns before making any registry
  // call.
  for (int32_t id : {4, -1, -7, 99}) settings.RemoveSettingKey(id);
  EXPECT_THAT(memory.CallLog(), IsEmpty());
  EXPECT_TRUE(memory.FindValue(kRegistrationKey, u"Temp").has_value());
}

// A key that may not be deleted, or not even opened, stops the walk once: it, every key above it
// and the keys listed after it stay; keys listed before it are gone.
TEST(RemoveSettingKey, StopsAtAChildThatCannotBeRemovedWithoutRetryingIt) {
  // A refused open and a refused delete of the registration key must give the same outcome.
  for (const bool refuseOpen : {false, true}) {
    SCOPED_TRACE(refuseOpen ? "open refused" : "delete refused");
    MemoryRegistry memory;
    // Alpha sorts first under the vendor key, so its subtree is removed before the refusal is met.
    memory.AddKey(u"Software\\Quorlith\\Alpha\\Inner");
    memory.AddValue(kInstallationKey, u"Path", u"p");
    memory.AddValue(kRegistrationKey, u"Temp", u"true");
    // Zulu sorts after Registration, and Zeta after the product key, so both would only be listed
    // after the refused key has ended the walk.
    memory.AddKey(u"Software\\Quorlith\\NOVRASKwyxicon\\Zulu");
    memory.AddKey(u"Software\\Quorlith\\Zeta");
    if (refuseOpen) {
      memory.RefuseOpen(kRegistrationKey);
    } else {
      memory.RefuseDelete(kRegistrationKey);
    }
    memory.LogCalls(true);

    SettingsRegistry(memory).RemoveSettingKey(SETTING_VENDOR_ROOT);

    EXPECT_THAT(memory.SubkeyNames(kVendorKey), ElementsAre(u"NOVRASKwyxicon", u"Zeta"));
    EXPECT_THAT(memory.SubkeyNames(kProductKey), ElementsAre(u"Registration", u"Zulu"));
    EXPECT_TRUE(memory.FindValue(kRegistrationKey, u"Temp").has_value());
    const auto& log = memory.CallLog();
    // The refused child is listed exactly once, which shows it is not retried at index 0.
    EXPECT_EQ(LinesContaining(log, "EnumKey Software\\Quorlith\\NOVRASKwyxicon 0 Registration"),
              1u);
    EXPECT_EQ(LinesContaining(log, "Zulu"), 0u);
    EXPECT_EQ(LinesContaining(log, "Zeta"), 0u);
    ASSERT_GE(log.size(), 4u);
    // The last four calls close each ancestor and then fail to delete it, because a child remains.
    EXPECT_THAT(std::vector<std::string>(log.end() - 4, log.end()),
                ElementsAre("CloseKey Software\\Quorlith\\NOVRASKwyxicon",
                            "DeleteKey Software\\Quorlith\\NOVRASKwyxicon -> ACCESS_DENIED",
                            "CloseKey Software\\Quorlith",
                            "DeleteKey Software\\Quorlith -> ACCESS_DENIED"));
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// The starting key's path has 45 units, so a child name of 213 units makes a path of 259 units,
// the most the path buffer holds; one more unit cannot be addressed and counts as a child that
// cannot be removed.
TEST(RemoveSettingKey, TreatsAChildWhosePathDoesNotFitAsOneThatCannotBeRemoved) {
  const struct {
    size_t nameLength;
    bool removed;
  } cases[] = {{213, true}, {214, false}, {255, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nameLength);
    const std::u16string longName(c.nameLength, u'm');
    MemoryRegistry memory;
    // Children a and zz sort before and after the long name, so a is removed before the stop and
    // zz is never reached.
    memory.AddKey(std::u16string(kRegistrationKey) + u"\\a");
    const std::u16string longPath = std::u16string(kRegistrationKey) + u"\\" + longName;
    memory.AddValue(longPath, u"Inner", u"i");
    memory.AddKey(std::u16string(kRegistrationKey) + u"\\zz");
    memory.LogCalls(true);

    SettingsRegistry(memory).RemoveSettingKey(SETTING_TEMP_FOLDER);

    if (c.removed) {
      EXPECT_FALSE(memory.KeyExists(kRegistrationKey));
    } else {
      // a is gone, the long name stays with its value, and zz is never listed.
      EXPECT_THAT(memory.SubkeyNames(kRegistrationKey), ElementsAre(longName, u"zz"));
      EXPECT_TRUE(memory.FindValue(longPath, u"Inner").has_value());
      // Listed once, and never opened or deleted under a shortened path.
      EXPECT_EQ(LinesContaining(memory.CallLog(), "mmm"), 1u);
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// A walk that nests deeper than the path buffer reaches stops where the path no longer fits.
TEST(RemoveSettingKey, LeavesATreeThatGrowsPastThePathBufferInPlace) {
  // The registration path has 45 units; adding two 100-unit names gives a middle path of 247
  // units, which fits. Its 348-unit child does not fit.
  const std::u16string name(100, u'n');
  const std::u16string middle = std::u16string(kRegistrationKey) + u"\\" + name + u"\\" + name;
  MemoryRegistry memory;
  memory.AddKey(u"Software\\Quorlith\\NOVRASKwyxicon\\Registration\\a");
  memory.AddKey(middle + u"\\" + name);  // 348 units

  SettingsRegistry(memory).RemoveSettingKey(SETTING_TEMP_FOLDER);

  // a goes first; the walk then stops at the deepest child, so the chain of long names stays.
  EXPECT_THAT(memory.SubkeyNames(kRegistrationKey), ElementsAre(name));
  EXPECT_THAT(memory.SubkeyNames(middle), ElementsAre(name));
  EXPECT_EQ(memory.OpenHandleCount(), 0u);
}

}  // namespace
}  // namespace registry

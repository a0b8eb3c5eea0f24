/*
 * Exercises MemoryRegistry through its RegistryApi calls, using its set-up and inspection calls to
 * build the starting tree and check the result. Two helpers do the repeated work: Open asserts a
 * successful open below HKEY_LOCAL_MACHINE, and ListByIndex walks EnumKey indices until the
 * listing ends. The tests cover path creation and case-insensitive lookup, malformed paths, folded
 * listing order, access rights, deletion rules, refused keys, links and the call log. Several
 * tests check OpenHandleCount at the end, so every handle they open must be closed first.
 */
#include "registry/memory_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace registry::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A failed open records a non-fatal failure and returns nullptr, so the test goes on with a null
// key.
RegistryKey Open(MemoryRegistry& registry, const WideChar* path, uint32_t access) {
  RegistryKey key = nullptr;
  EXPECT_EQ(registry.OpenKey(LocalMachine(), path, access, &key), kSuccess);
  return key;
}

// The listing ends at the first status other than success, and that status must be kNoMoreItems.
// The buffer holds 15 units plus the terminator, so a longer name would end the listing early.
std::vector<std::u16string> ListByIndex(MemoryRegistry& registry, RegistryKey key) {
  std::vector<std::u16string> names;
  WideChar name[16];
  for (uint32_t index = 0;; ++index) {
    // Reset on each pass because a successful EnumKey overwrites capacity with the name's length,
    // which would shrink the buffer for the next index.
    uint32_t capacity = 16;
    const Status status = registry.EnumKey(key, index, name, &capacity);
    if (status != kSuccess) {
      EXPECT_EQ(status, kNoMoreItems);
      return names;
    }
    // On success capacity is the length without terminator, e.g. 3 for "ccc".
    EXPECT_EQ(capacity, std::u16string(name).size());
    names.push_back(name);
  }
}

TEST(MemoryRegistry, CreateMakesTheWholePathAndOpenFindsItInAnyCase) {
  MemoryRegistry registry;
  RegistryKey key = nullptr;
  // OpenKey never creates, so the first open fails.
  EXPECT_EQ(registry.OpenKey(LocalMachine(), u"A\\B\\C", kKeySetValue, &key), kFileNotFound);
  ASSERT_EQ(registry.CreateKey(LocalMachine(), u"A\\B\\C", kKeySetValue, &key), kSuccess);
  EXPECT_EQ(registry.CloseKey(key), kSuccess);
  EXPECT_TRUE(registry.KeyExists(u"A\\B"));
  EXPECT_TRUE(registry.KeyExists(u"a\\b\\c"));
  EXPECT_EQ(registry.CloseKey(Open(registry, u"a\\B\\c", kKeySetValue)), kSuccess);

  // A second create opens the key and keeps what it holds.
  registry.AddValue(u"A\\B\\C", u"Name", u"kept");
  // Creating a key that already exists, spelled in another case, opens it and keeps the value
  // "Name", found here as "name".
  ASSERT_EQ(registry.CreateKey(LocalMachine(), u"a\\b\\c", kKeySetValue, &key), kSuccess);
  registry.CloseKey(key);
  EXPECT_EQ(registry.FindValue(u"A\\B\\C", u"name")->Text(), u"kept");
  EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

TEST(MemoryRegistry, RejectsMalformedPathsAndOverlongNames) {
  MemoryRegistry registry;
  RegistryKey key = nullptr;
  // A leading separator, an empty part between two separators and a trailing separator are each
  // rejected.
  for (const WideChar* path : {u"\\A", u"A\\\\B", u"A\\"}) {
    EXPECT_EQ(registry.CreateKey(LocalMachine(), path, kKeySetValue, &key), kInvalidParameter);
  }
  const std::u16string longName(256, u'n');
  EXPECT_EQ(registry.CreateKey(LocalMachine(), longName.c_str(), kKeySetValue, &key),
            kInvalidParameter);
  // The empty path is HKEY_LOCAL_MACHINE itself. No rejected call created anything there.
  EXPECT_THAT(registry.SubkeyNames(u""), IsEmpty());
  // No handle has been handed out in this registry, so this value is unknown.
  EXPECT_EQ(registry.CloseKey(reinterpret_cast<RegistryKey>(uintptr_t{0x1234})), kInvalidHandle);
}

TEST(MemoryRegistry, ListsSubkeysByIndexInAStableCaseFoldedOrder) {
  MemoryRegistry registry;
  // Raw code units would order these as Ab, B, aa, ccc because capitals sort first. Folded, "aa" <
  // "ab" < "b" < "ccc".
  for (const char16_t* name : {u"P\\ccc", u"P\\B", u"P\\aa", u"P\\Ab"}) registry.AddKey(name);
  const RegistryKey key = Open(registry, u"P", kKeyEnumerateSubKeys);
  EXPECT_THAT(ListByIndex(registry, key), ElementsAre(u"aa", u"Ab", u"B", u"ccc"));
  // A second pass gives the same order.
  EXPECT_THAT(ListByIndex(registry, key), ElementsAre(u"aa", u"Ab", u"B", u"ccc"));

  // The capacity counts the terminator: a name of three units needs four.
  WideChar name[8];
  uint32_t capacity = 3;
  // Index 3 is "ccc"; a capacity of 3 leaves no room for the terminator.
  EXPECT_EQ(registry.EnumKey(key, 3, name, &capacity), kMoreData);
  capacity = 4;
  EXPECT_EQ(registry.EnumKey(key, 3, name, &capacity), kSuccess);
  EXPECT_EQ(capacity, 3u);
  EXPECT_EQ(std::u16string(name), u"ccc");
  registry.CloseKey(key);
}

TEST(MemoryRegistry, HandlesAllowOnlyTheAccessTheyWereOpenedFor) {
  MemoryRegistry registry;
  registry.AddKey(u"K\\Child");
  const RegistryKey enumerateOnly = Open(registry, u"K", kKeyEnumerateSubKeys);
  const RegistryKey setOnly = Open(registry, u"K", kKeySetValue);
  WideChar name[8];
  uint32_t capacity = 8;
  const WideChar data[] = u"x";
  // u"x" is two units with its terminator, 4 bytes. This handle lacks kKeySetValue.
  EXPECT_EQ(registry.SetValue(enumerateOnly, u"V", kRegSz, data, 4), kAccessDenied);
  EXPECT_EQ(registry.EnumKey(setOnly, 0, name, &capacity), kAccessDenied);
  EXPECT_EQ(registry.SetValue(setOnly, u"V", kRegSz, data, 4), kSuccess);
  EXPECT_EQ(registry.EnumKey(enumerateOnly, 0, name, &capacity), kSuccess);
  registry.CloseKey(enumerateOnly);
  registry.CloseKey(setOnly);
}

TEST(MemoryRegistry, DeletesOnlyKeysWithoutSubkeysAndNotRefusedOnes) {
  MemoryRegistry registry;
  registry.AddValue(u"Top\\Mid\\Leaf", u"V", u"v");
  registry.AddKey(u"Top\\Kept");
  // The refusal is given in lower case; refused paths are compared folded.
  registry.RefuseDelete(u"top\\kept");
  // Opened before the deletions to show what a handle to a deleted key does.
  const RegistryKey leaf = Open(registry, u"Top\\Mid\\Leaf", kKeySetValue);

  // Mid still has the subkey Leaf, and that fails with kAccessDenied, the same status as a
  // refusal.
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Top\\Mid"), kAccessDenied);
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Top\\Kept"), kAccessDenied);
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Top\\Missing"), kFileNotFound);
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Top\\Mid\\Leaf"), kSuccess);
  // Once Leaf is gone Mid has no subkeys, so it can be deleted.
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Top\\Mid"), kSuccess);
  EXPECT_THAT(registry.SubkeyNames(u"Top"), ElementsAre(u"Kept"));
  EXPECT_FALSE(registry.FindValue(u"Top\\Mid\\Leaf", u"V").has_value());

  // A handle outlives its key but can no longer reach it.
  const WideChar data[] = u"x";
  // The handle stays valid for CloseKey but reports the key as deleted.
  EXPECT_EQ(registry.SetValue(leaf, u"V", kRegSz, data, 4), kKeyDeleted);
  EXPECT_EQ(registry.CloseKey(leaf), kSuccess);
}

TEST(MemoryRegistry, RefusedOpenStopsOpenAndCreateAlike) {
  MemoryRegistry registry;
  // Registered before the key exists.
  registry.RefuseOpen(u"Locked\\Key");
  RegistryKey key = nullptr;
  EXPECT_EQ(registry.CreateKey(LocalMachine(), u"Locked\\Key", kKeySetValue, &key), kAccessDenied);
  // The refused create leaves no parent key behind.
  EXPECT_FALSE(registry.KeyExists(u"Locked"));
  // Set-up calls ignore refusals.
  registry.AddKey(u"Locked\\Key");
  EXPECT_EQ(registry.OpenKey(LocalMachine(), u"Locked\\Key", kKeySetValue, &key), kAccessDenied);
  EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

// Opening or creating through a link reaches the key it names, as the platform does for every
// link on a path; only OpenKeyAsItself and DeleteKey take a link at the end of the path as itself.
TEST(MemoryRegistry, FollowsLinksExceptWhereTheKeyIsTakenAsItself) {
  MemoryRegistry registry;
  registry.AddValue(u"Target\\Inner", u"V", u"t");
  // The lower-case target still reaches "Target".
  registry.AddLink(u"Keys\\Link", u"target");
  // The link is listed under its own name.
  EXPECT_THAT(registry.SubkeyNames(u"Keys"), ElementsAre(u"Link"));

  const RegistryKey followed = Open(registry, u"Keys\\Link", kKeyEnumerateSubKeys);
  EXPECT_THAT(ListByIndex(registry, followed), ElementsAre(u"Inner"));
  registry.CloseKey(followed);
  RegistryKey itself = nullptr;
  ASSERT_EQ(registry.OpenKeyAsItself(LocalMachine(), u"Keys\\Link", kKeyEnumerateSubKeys, &itself),
            kSuccess);
  EXPECT_THAT(ListByIndex(registry, itself), IsEmpty());
  // Relative to the link's own handle, a path goes on from the key it names.
  RegistryKey inner = nullptr;
  // Relative to the link's own handle, "Inner" resolves inside Target.
  ASSERT_EQ(registry.OpenKey(itself, u"Inner", kKeySetValue, &inner), kSuccess);
  registry.CloseKey(inner);
  registry.CloseKey(itself);

  // A link above the key is followed even when the key itself is taken as itself.
  ASSERT_EQ(registry.OpenKeyAsItself(LocalMachine(), u"Keys\\Link\\Inner", kKeySetValue, &inner),
            kSuccess);
  const WideChar data[] = u"new";
  // "new" plus its terminator is four units, 8 bytes.
  EXPECT_EQ(registry.SetValue(inner, u"V", kRegSz, data, 8), kSuccess);
  registry.CloseKey(inner);
  ASSERT_TRUE(registry.FindValue(u"Target\\Inner", u"V").has_value());
  EXPECT_EQ(registry.FindValue(u"Target\\Inner", u"V")->Text(), u"new");

  RegistryKey created = nullptr;
  ASSERT_EQ(registry.CreateKey(LocalMachine(), u"Keys\\Link\\Made", kKeySetValue, &created),
            kSuccess);
  registry.CloseKey(created);
  // Keys created through the link land under Target. Inner precedes Made in folded order.
  EXPECT_THAT(registry.SubkeyNames(u"Target"), ElementsAre(u"Inner", u"Made"));

  // Deleting the link removes the link; the key it named stays with what it holds.
  EXPECT_EQ(registry.DeleteKey(LocalMachine(), u"Keys\\Link"), kSuccess);
  EXPECT_THAT(registry.SubkeyNames(u"Keys"), IsEmpty());
  EXPECT_THAT(registry.SubkeyNames(u"Target"), ElementsAre(u"Inner", u"Made"));
  ASSERT_TRUE(registry.FindValue(u"Target\\Inner", u"V").has_value());
  EXPECT_EQ(registry.FindValue(u"Target\\Inner", u"V")->Text(), u"new");
  EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

// A link to a missing key, or a loop of links, cannot be followed; taken as itself it opens and
// deletes like any key.
TEST(MemoryRegistry, ALinkThatLeadsNowhereOpensOnlyAsItself) {
  MemoryRegistry registry;
  registry.AddLink(u"Keys\\Dangling", u"Nowhere");
  // Each link names the other, so following them never reaches a real key and the hop bound stops
  // the lookup.
  registry.AddLink(u"Keys\\Loop", u"Keys\\Back");
  registry.AddLink(u"Keys\\Back", u"Keys\\Loop");
  for (const WideChar* link : {u"Keys\\Dangling", u"Keys\\Loop"}) {
    SCOPED_TRACE(WideToUtf8(link));
    RegistryKey key = nullptr;
    EXPECT_EQ(registry.OpenKey(LocalMachine(), link, kKeyEnumerateSubKeys, &key), kFileNotFound);
    // CreateKey does not make the missing target.
    EXPECT_EQ(registry.CreateKey(LocalMachine(), link, kKeySetValue, &key), kFileNotFound);
    EXPECT_FALSE(registry.KeyExists(link));
    ASSERT_EQ(registry.OpenKeyAsItself(LocalMachine(), link, kKeyEnumerateSubKeys, &key), kSuccess);
    EXPECT_THAT(ListByIndex(registry, key), IsEmpty());
    registry.CloseKey(key);
    EXPECT_EQ(registry.DeleteKey(LocalMachine(), link), kSuccess);
  }
  // Deleting Loop leaves Back, which now names a missing key.
  EXPECT_THAT(registry.SubkeyNames(u"Keys"), ElementsAre(u"Back"));
  // The failed follows created nothing at the target path.
  EXPECT_FALSE(registry.KeyExists(u"Nowhere"));
}

TEST(MemoryRegistry, LogsEachCallAsOneReadableLine) {
  MemoryRegistry registry;
  registry.AddKey(u"Soft\\Maker");
  // Calls before this, such as AddKey, are not logged.
  registry.LogCalls(true);

  RegistryKey key = nullptr;
  registry.OpenKey(LocalMachine(), u"Soft\\Maker\\App", kKeySetValue, &key);
  registry.CreateKey(LocalMachine(), u"Soft\\Maker\\App", kKeySetValue, &key);
  const WideChar text[] = u"true";
  // 10 bytes cover "true" and exactly one terminator, so the log shows the text.
  registry.SetValue(key, u"Temp", kRegSz, text, 10);
  // 8 bytes stop short of the terminator, so the log shows type and size instead.
  registry.SetValue(key, u"Short", kRegSz, text, 8);
  registry.SetValue(key, nullptr, kRegSz, text, 10);
  registry.CloseKey(key);
  const RegistryKey relative = Open(registry, u"Soft", kKeyEnumerateSubKeys);
  // The log names the key by its full path, "Soft\Maker", not the relative "Maker". The flags
  // appear as SET_VALUE|ENUMERATE_SUB_KEYS.
  registry.OpenKey(relative, u"Maker", kKeyEnumerateSubKeys | kKeySetValue, &key);
  WideChar name[16];
  uint32_t capacity = 16;
  registry.EnumKey(key, 0, name, &capacity);
  // EnumKey set capacity to 3 for "App".
  capacity = 16;
  // App is the only subkey, so index 1 is past the end.
  registry.EnumKey(key, 1, name, &capacity);
  registry.CloseKey(key);
  registry.CloseKey(relative);
  registry.OpenKeyAsItself(LocalMachine(), u"Soft\\Maker", kKeyEnumerateSubKeys, &key);
  registry.CloseKey(key);
  // Maker still holds App, so the deletion fails.
  registry.DeleteKey(LocalMachine(), u"Soft\\Maker");

  EXPECT_THAT(registry.CallLog(),
              ElementsAre("OpenKey Soft\\Maker\\App SET_VALUE -> FILE_NOT_FOUND",
                          "CreateKey Soft\\Maker\\App SET_VALUE",  //
                          "SetValue Soft\\Maker\\App Temp=true",
                          "SetValue Soft\\Maker\\App Short=<type 1, 8 bytes>",
                          "SetValue Soft\\Maker\\App (default)=true",
                          "CloseKey Soft\\Maker\\App",  //
                          "OpenKey Soft ENUMERATE_SUB_KEYS",
                          "OpenKey Soft\\Maker SET_VALUE|ENUMERATE_SUB_KEYS",
                          "EnumKey Soft\\Maker 0 App",  //
                          "EnumKey Soft\\Maker 1 -> NO_MORE_ITEMS",
                          "CloseKey Soft\\Maker",  //
                          "CloseKey Soft",         //
                          "OpenKeyAsItself Soft\\Maker ENUMERATE_SUB_KEYS",
                          "CloseKey Soft\\Maker",  //
                          "DeleteKey Soft\\Maker -> ACCESS_DENIED"));
  registry.ClearCallLog();
  EXPECT_THAT(registry.CallLog(), IsEmpty());
}

}  // namespace
}  // namespace registry::testing

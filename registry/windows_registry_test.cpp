// The settings against the real registry of a fresh Windows (or Wine) installation. Results are
// read back through the platform's own calls, not through the code under test.

#include <windows.h>
#include <winternl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/api_text.h"
#include "registry/settings_registry.h"
#include "registry/windows_registry.h"

// Removes a key as itself, a link as the link, for the clean-up between tests.
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key);

namespace registry {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char16_t kVendorKey[] = u"Software\\Quorlith";
constexpr char16_t kRegistrationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Registration";
constexpr char16_t kInstallationKey[] = u"Software\\Quorlith\\NOVRASKwyxicon\\Installation";
// A tree outside the vendor key. Links made in the tests point at it, and it must survive every
// removal.
constexpr char16_t kVictimKey[] = u"Software\\Victim";

const wchar_t* Wide(const std::u16string& text) {
  return platform::ApiText(text.c_str());
}

std::u16string Project(const wchar_t* text) {
  return platform::ProjectText(text);
}

// The open follows links. A failure for any reason counts as the key being absent.
bool KeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// Creates every missing key along the path and leaves a "Seed" value of 10 bytes (five wide units
// including the terminator), so the key shows up in Describe with one value line.
void MakeKey(const std::u16string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t data[] = L"seed";
  RegSetValueExW(key, L"Seed", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data);
  RegCloseKey(key);
}

struct Value {
  DWORD type;
  std::vector<BYTE> data;
};

// The 2048-byte buffer is resized to the byte count actually returned, so tests can compare sizes
// that include the terminator. A value larger than the buffer reads as absent.
std::optional<Value> ReadValue(const std::u16string& path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  Value value{0, std::vector<BYTE>(2048)};
  DWORD size = static_cast<DWORD>(value.data.size());
  const LSTATUS status =
      RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  value.data.resize(size);
  return value;
}

// Every key below path (path included) with its value names, depth-first. A link is described as
// itself, so that the tree it names is neither listed nor, by RemoveTree, deleted through it.
void Describe(const std::u16string& path, std::vector<std::u16string>* lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path), REG_OPTION_OPEN_LINK, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  // The key's own line goes in before its values and its subkeys, so every parent precedes its
  // children. RemoveTree relies on this by walking the list backwards.
  lines->push_back(path);
  wchar_t name[260];
  for (DWORD index = 0;; ++index) {
    // The length is reset on every pass because each call overwrites it with the length of the
    // name it returned.
    DWORD length = 260;
    if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // Value lines carry " = ", which is how RemoveTree tells them apart from key lines.
    lines->push_back(path + u" = " + Project(name));
  }
  for (DWORD index = 0;; ++index) {
    DWORD length = 260;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    Describe(path + u"\\" + Project(name), lines);
  }
  RegCloseKey(key);
}

// Opens the key as itself and removes it through NtDeleteKey, so a link goes as the link. A key
// that cannot be opened is left alone.
void DeleteAsItself(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(path), REG_OPTION_OPEN_LINK, DELETE, &key) ==
      ERROR_SUCCESS) {
    NtDeleteKey(key);
    RegCloseKey(key);
  }
}

void RemoveTree(const std::u16string& path) {
  std::vector<std::u16string> lines;
  Describe(path, &lines);
  // Walking backwards deletes each child before its parent, since a key that still has subkeys
  // cannot be deleted.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->find(u" = ") == std::u16string::npos) DeleteAsItself(*line);
  }
}

// Makes path a link to target, both below HKEY_LOCAL_MACHINE.
void MakeLink(const std::u16string& path, const std::u16string& target) {
  HKEY key = nullptr;
  // For the platform to treat the key as a link, it must be created with REG_OPTION_CREATE_LINK
  // and given a REG_LINK value named SymbolicLinkValue. For example, a target of
  // "Software\\Victim" becomes "\\Registry\\Machine\\Software\\Victim".
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(path), 0, nullptr,
                            REG_OPTION_NON_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The link names its target by its full native path, without a terminator.
  const std::u16string native = u"\\Registry\\Machine\\" + target;
  EXPECT_EQ(RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK,
                           reinterpret_cast<const BYTE*>(native.data()),
                           static_cast<DWORD>(native.size() * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The names listed under a key opened by the code under test.
std::vector<std::u16string> ListSubkeys(RegistryApi& api, RegistryKey key) {
  std::vector<std::u16string> names;
  WideChar name[kRegistryTextUnits];
  for (uint32_t index = 0;; ++index) {
    // Capacity is reset each time because EnumKey writes the name's length back into it. The loop
    // ends at the first status other than success, including the end of the list.
    uint32_t capacity = kRegistryTextUnits;
    if (api.EnumKey(key, index, name, &capacity) != kSuccess) return names;
    names.push_back(name);
  }
}

// Passes every call on to the platform and notes the creations and deletions.
class NotingRegistry final : public RegistryApi {
 public:
  Status OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                 RegistryKey* key) override {
    return real.OpenKey(root, path, access, key);
  }
  Status OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                         RegistryKey* key) override {
    return real.OpenKeyAsItself(root, path, access, key);
  }
  Status CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                   RegistryKey* key) override {
    const Status status = real.CreateKey(root, path, access, key);
    notes.push_back(u"CreateKey " + std::u16string(path) + Result(status));
    return status;
  }
  Status SetValue(RegistryKey key, const WideChar* name, uint32_t type, const void* data,
                  uint32_t size) override {
    return real.SetValue(key, name, type, data, size);
  }
  Status EnumKey(RegistryKey key, uint32_t index, WideChar* name, uint32_t* capacity) override {
    return real.EnumKey(key, index, name, capacity);
  }
  Status DeleteKey(RegistryKey root, const WideChar* path) override {
    const Status status = real.DeleteKey(root, path);
    notes.push_back(u"DeleteKey " + std::u16string(path) + Result(status));
    return status;
  }
  Status CloseKey(RegistryKey key) override { return real.CloseKey(key); }

  std::vector<std::u16string> notes;

 private:
  static std::u16string Result(Status status) { return status == kSuccess ? u"" : u" failed"; }
  // Bound at construction to the process-wide registry.
  RegistryApi& real = DefaultRegistry();
};

class WindowsSettings : public ::testing::Test {
 protected:
  // Leftovers from an earlier run are cleared from both trees first. The check on "Software"
  // confirms that the test can reach HKEY_LOCAL_MACHINE at all.
  void SetUp() override {
    RemoveTree(kVendorKey);
    RemoveTree(kVictimKey);
    ASSERT_FALSE(KeyExists(kVendorKey));
    ASSERT_TRUE(KeyExists(u"Software"));
  }
  void TearDown() override {
    RemoveTree(kVendorKey);
    RemoveTree(kVictimKey);
  }

  NotingRegistry noting;
  // Members are initialized in declaration order, so noting already exists when settings takes a
  // reference to it.
  SettingsRegistry settings{noting};
};

// The single CreateKey note shows that the whole three-level path was made by one call after the
// unnoted open failed.
TEST_F(WindowsSettings, AWriteCreatesTheWholeKeyPathInOneCall) {
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  EXPECT_THAT(noting.notes,
              ElementsAre(u"CreateKey Software\\Quorlith\\NOVRASKwyxicon\\Registration"));
  const auto value = ReadValue(kRegistrationKey, L"Temp");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value->data.size(), 10u);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value->data.data())), L"true");
}

// All cases share one fixture, so later writes find their key already there and add no CreateKey
// note.
TEST_F(WindowsSettings, StoredStringSizesIncludeTheTerminator) {
  const std::u16string longest(259, u'w');
  const struct {
    int32_t id;
    const WideChar* text;
    const char16_t* key;
    const wchar_t* name;
    size_t bytes;
  } cases[] = {
      {SETTING_TEMP_FOLDER, u"true", kRegistrationKey, L"Temp", 10},
      {SETTING_INSTALL_PATH, nullptr, kInstallationKey, L"Path", 4},
      {SETTING_SUCCESS, nullptr, kRegistrationKey, L"Success", 4},
      {SETTING_TEMP_FOLDER, u"", kRegistrationKey, L"Temp", 2},
      {SETTING_INSTALL_PATH, longest.c_str(), kInstallationKey, L"Path", 520},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    settings.WriteSetting(c.id, c.text);
    const auto value = ReadValue(c.key, c.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    ASSERT_EQ(value->data.size(), c.bytes);
    // A null text stores the row's default, "0".
    const std::u16string expected = c.text != nullptr ? c.text : u"0";
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value->data.data())), expected);
  }
}

// The second, shorter value is 9 units ("c:\x.exe" plus its terminator), so 18 bytes, with nothing
// left over from the longer first value. The second write opens the existing key, so only one
// CreateKey is noted.
TEST_F(WindowsSettings, ASecondWriteReplacesTheValue) {
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\first\\setup.exe");
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\x.exe");
  const auto value = ReadValue(kInstallationKey, L"Path");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->data.size(), 18u);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value->data.data())), L"c:\\x.exe");
  std::vector<std::u16string> lines;
  Describe(kInstallationKey, &lines);
  EXPECT_THAT(lines, ElementsAre(kInstallationKey, std::u16string(kInstallationKey) + u" = Path"));
  EXPECT_THAT(noting.notes,
              ElementsAre(u"CreateKey Software\\Quorlith\\NOVRASKwyxicon\\Installation"));
}

// The expected order is depth-first: A\B\C, then A\B, then A, then D, each key deleted after all
// of its subkeys, with the starting key last.
TEST_F(WindowsSettings, RemovalTakesEveryKeyBelowBottomUpAndTheStartingKeyLast) {
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  settings.WriteSetting(SETTING_SUCCESS, nullptr);
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\setup.exe");
  MakeKey(std::u16string(kRegistrationKey) + u"\\A\\B\\C");
  MakeKey(std::u16string(kRegistrationKey) + u"\\D");
  noting.notes.clear();

  settings.RemoveSettingKey(SETTING_TEMP_FOLDER);

  const std::u16string registration = kRegistrationKey;
  EXPECT_THAT(
      noting.notes,
      ElementsAre(u"DeleteKey " + registration + u"\\A\\B\\C",
                  u"DeleteKey " + registration + u"\\A\\B", u"DeleteKey " + registration + u"\\A",
                  u"DeleteKey " + registration + u"\\D", u"DeleteKey " + registration));
  EXPECT_FALSE(KeyExists(kRegistrationKey));
  // The sibling Installation key and its value are untouched.
  EXPECT_TRUE(ReadValue(kInstallationKey, L"Path").has_value());

  // The key is gone with the value of the other setting that shares it.
  noting.notes.clear();
  // SETTING_SUCCESS shares the Registration key, which is already gone, so no DeleteKey is issued.
  settings.RemoveSettingKey(SETTING_SUCCESS);
  EXPECT_THAT(noting.notes, IsEmpty());
}

TEST_F(WindowsSettings, RemovingTheVendorRootTakesKeysNoSettingNames) {
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  MakeKey(u"Software\\Quorlith\\Other\\Deeper");
  MakeKey(u"Software\\Quorlith\\NOVRASKwyxicon\\Unlisted");
  // The neighbour shares the vendor key's name as a prefix but is a separate key, and it must
  // survive.
  MakeKey(u"Software\\QuorlithNeighbour");

  settings.RemoveSettingKey(SETTING_VENDOR_ROOT);

  EXPECT_FALSE(KeyExists(kVendorKey));
  EXPECT_TRUE(KeyExists(u"Software\\QuorlithNeighbour"));
  EXPECT_THAT(noting.notes.back(), u"DeleteKey Software\\Quorlith");
  // The neighbour lies outside the trees that SetUp and TearDown clear, so it is removed here.
  RemoveTree(u"Software\\QuorlithNeighbour");
}

TEST_F(WindowsSettings, RemovingAMissingKeyDoesNothing) {
  MakeKey(u"Software\\Quorlith\\NOVRASKwyxicon\\Installation");
  // Neither key exists, so removal issues no DeleteKey call, and the Installation key beside them
  // stays.
  for (int32_t id : {SETTING_TEMP_FOLDER, SETTING_SUCCESS}) settings.RemoveSettingKey(id);
  EXPECT_THAT(noting.notes, IsEmpty());
  EXPECT_TRUE(KeyExists(kInstallationKey));
}

TEST_F(WindowsSettings, UnknownIdsTouchNothing) {
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  settings.WriteSetting(SETTING_INSTALL_PATH, u"c:\\setup.exe");
  std::vector<std::u16string> before;
  Describe(kVendorKey, &before);
  noting.notes.clear();

  // Id 4 lies past the table's last row, and id -1 is the end marker.
  for (int32_t id : {4, -1}) {
    settings.WriteSetting(id, u"changed");
    settings.WriteSetting(id, nullptr);
    settings.RemoveSettingKey(id);
  }

  std::vector<std::u16string> after;
  Describe(kVendorKey, &after);
  EXPECT_EQ(after, before);
  EXPECT_THAT(noting.notes, IsEmpty());
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(
                ReadValue(kRegistrationKey, L"Temp")->data.data())),
            L"true");
}

// The platform's own links, as the registry interface must see them: opening follows a link,
// opening as itself reaches the link, which has no subkeys, and deleting removes the link alone.
TEST_F(WindowsSettings, TheRegistryTakesALinkAsItselfOnlyWhereAsked) {
  // Exercises the registry interface directly. Opening through the link lists the target's "Inner"
  // subkey, while opening as itself lists nothing.
  MakeKey(std::u16string(kVictimKey) + u"\\Inner");
  MakeLink(u"Software\\Quorlith\\Link", kVictimKey);
  RegistryApi& api = DefaultRegistry();

  RegistryKey key = nullptr;
  ASSERT_EQ(api.OpenKey(LocalMachine(), u"Software\\Quorlith\\Link", kKeyEnumerateSubKeys, &key),
            kSuccess);
  EXPECT_THAT(ListSubkeys(api, key), ElementsAre(u"Inner"));
  api.CloseKey(key);
  ASSERT_EQ(
      api.OpenKeyAsItself(LocalMachine(), u"Software\\Quorlith\\Link", kKeyEnumerateSubKeys, &key),
      kSuccess);
  EXPECT_THAT(ListSubkeys(api, key), IsEmpty());
  api.CloseKey(key);

  // A key with a subkey is refused with access denied, a missing key gives file not found, and the
  // link is deleted without touching its target.
  EXPECT_EQ(api.DeleteKey(LocalMachine(), kVictimKey), kAccessDenied) << "it still has a subkey";
  EXPECT_EQ(api.DeleteKey(LocalMachine(), u"Software\\Quorlith\\Missing"), kFileNotFound);
  EXPECT_EQ(api.DeleteKey(LocalMachine(), u"Software\\Quorlith\\Link"), kSuccess);
  std::vector<std::u16string> vendor;
  Describe(kVendorKey, &vendor);
  EXPECT_THAT(vendor, ElementsAre(kVendorKey));
  EXPECT_TRUE(KeyExists(std::u16string(kVictimKey) + u"\\Inner"));
}

// Links below the keys being removed, one naming a tree elsewhere and one naming nothing: each
// goes as itself, the maker's key goes whole, and the tree elsewhere keeps every key and value.
TEST_F(WindowsSettings, RemovalDeletesLinksAndNeverTheTreesTheyName) {
  settings.WriteSetting(SETTING_TEMP_FOLDER, u"true");
  MakeKey(std::u16string(kVictimKey) + u"\\Inner\\Deep");
  MakeKey(std::u16string(kVictimKey) + u"\\Other");
  MakeLink(u"Software\\Quorlith\\Link", kVictimKey);
  // Three links: one at the vendor level, one inside Registration, and one whose target does not
  // exist.
  MakeLink(std::u16string(kRegistrationKey) + u"\\Link", kVictimKey);
  MakeLink(u"Software\\Quorlith\\Dangling", u"Software\\Nowhere");
  std::vector<std::u16string> victimBefore;
  Describe(kVictimKey, &victimBefore);
  ASSERT_EQ(victimBefore.size(), 6u);  // four keys, the two leaves with a seed value each

  // The first removal deletes the link inside Registration; removing the vendor root then takes
  // the other two links.
  settings.RemoveSettingKey(SETTING_TEMP_FOLDER);
  EXPECT_FALSE(KeyExists(kRegistrationKey));
  settings.RemoveSettingKey(SETTING_VENDOR_ROOT);

  EXPECT_FALSE(KeyExists(kVendorKey));
  std::vector<std::u16string> vendorAfter;
  Describe(kVendorKey, &vendorAfter);
  EXPECT_THAT(vendorAfter, IsEmpty()) << "no link is left behind";
  std::vector<std::u16string> victimAfter;
  Describe(kVictimKey, &victimAfter);
  EXPECT_EQ(victimAfter, victimBefore);
  // Every noted creation and deletion succeeded, including the deletion of the dangling link.
  for (const std::u16string& note : noting.notes) {
    EXPECT_EQ(note.find(u"failed"), std::u16string::npos) << WideToUtf8(note.c_str());
  }
}

}  // namespace
}  // namespace registry

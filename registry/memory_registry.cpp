/*
 * Keeps a registry in memory for tests. Keys form a tree of shared nodes below one root that
 * stands for HKEY_LOCAL_MACHINE. Handles are numbers, each mapped to a node, its access and the
 * path shown for it. Each API call resolves its root, walks the path through Descend and Follow,
 * and writes one line to the call log when logging is on. Links are keys with a target path and
 * are followed on the way everywhere; they are taken as themselves only at the end of
 * OpenKeyAsItself and DeleteKey. AddKey, AddLink and AddValue build the tree directly without
 * logging, while RefuseOpen and RefuseDelete mark folded paths that answer access denied.
 */
#include "registry/memory_registry.h"

#include <cstring>

namespace registry::testing {

// Shared between its parent's map and any handles. Deletion marks the node and drops it from the
// parent.
struct MemoryRegistry::Key {
  struct NamedValue {
    std::u16string name;
    StoredValue value;
  };
  // Spelling as first created; the listing shows this, while the maps are keyed by folded names.
  std::u16string name;
  std::map<std::u16string, std::shared_ptr<Key>> subkeys;  // by folded name: the listing order
  std::map<std::u16string, NamedValue> values;             // by folded name
  std::optional<std::u16string> linkTarget;  // set on a link: a path below HKEY_LOCAL_MACHINE
  bool deleted = false;                      // a handle may outlive its key
};

namespace {

constexpr size_t kMaxKeyNameUnits = 255;  // the platform's limit for one key name
// Links followed in one lookup before it fails as a missing key would; ends loops of links.
constexpr int kMaxLinkHops = 16;

// Key and value names compare without regard to the case of Latin letters.
std::u16string Fold(const std::u16string& text) {
  // Only A to Z fold, so É and é remain different names.
  std::u16string folded = text;
  for (WideChar& unit : folded) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<WideChar>(unit - u'A' + u'a');
  }
  return folded;
}

// Splits a path at its backslashes. An empty path names the key itself; an empty component
// (a leading, doubled or trailing backslash) makes the path invalid.
bool SplitPath(const WideChar* path, std::vector<std::u16string>* parts) {
  // An empty or null path gives no parts, which callers read as the key they started from.
  parts->clear();
  if (path == nullptr || *path == 0) return true;
  std::u16string part;
  for (const WideChar* unit = path;; ++unit) {
    if (*unit == u'\\' || *unit == 0) {
      if (part.empty()) return false;
      parts->push_back(part);
      part.clear();
      if (*unit == 0) return true;
    } else {
      part.push_back(*unit);
    }
  }
}

// Builds the path kept in handles and logs. An empty base, as at the root, gives the path alone.
std::u16string JoinPath(const std::u16string& base, const WideChar* path) {
  if (path == nullptr || *path == 0) return base;
  if (base.empty()) return path;
  return base + u"\\" + path;
}

std::u16string Ascii(const char* text) {
  return std::u16string(text, text + std::strlen(text));
}

// Lowercase digits are built from the last one forward. Zero gives 0x0, because the loop runs at
// least once.
std::u16string Hex(uint32_t number) {
  static const char digits[] = "0123456789abcdef";
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<WideChar>(digits[number % 16]));
    number /= 16;
  } while (number != 0);
  return u"0x" + text;
}

std::u16string Decimal(uint64_t number) {
  return Ascii(std::to_string(number).c_str());
}

// Codes without a name print as decimal numbers.
std::u16string StatusName(Status status) {
  switch (status) {
    case kFileNotFound:
      return u"FILE_NOT_FOUND";
    case kAccessDenied:
      return u"ACCESS_DENIED";
    case kInvalidHandle:
      return u"INVALID_HANDLE";
    case kInvalidParameter:
      return u"INVALID_PARAMETER";
    case kMoreData:
      return u"MORE_DATA";
    case kNoMoreItems:
      return u"NO_MORE_ITEMS";
    case kKeyDeleted:
      return u"KEY_DELETED";
    default:
      return Decimal(static_cast<uint32_t>(status));
  }
}

// Names the two access bits the tests use, joined by |, then shows any other bits as one hex
// number. Zero access prints 0x0.
std::u16string AccessName(uint32_t access) {
  std::u16string text;
  auto add = [&text](const std::u16string& name) { text += text.empty() ? name : u"|" + name; };
  if (access & kKeySetValue) add(u"SET_VALUE");
  if (access & kKeyEnumerateSubKeys) add(u"ENUMERATE_SUB_KEYS");
  const uint32_t others = access & ~(kKeySetValue | kKeyEnumerateSubKeys);
  if (others != 0 || access == 0) add(Hex(others));
  return text;
}

// Shows text only for REG_SZ data that is exactly the text plus one terminator. Anything else
// prints the type and byte count.
std::u16string ValueForLog(const WideChar* name, const StoredValue& value) {
  std::u16string text = (name == nullptr || *name == 0) ? u"(default)" : name;
  text += u"=";
  const std::u16string units = value.Text();
  if (value.type == kRegSz && value.data.size() == (units.size() + 1) * sizeof(WideChar)) {
    return text + units;
  }
  return text + u"<type " + Decimal(value.type) + u", " + Decimal(value.data.size()) + u" bytes>";
}

}  // namespace

// Reads whole units up to the first zero or the end of the data; an odd trailing byte is ignored.
std::u16string StoredValue::Text() const {
  std::u16string text;
  for (size_t offset = 0; offset + 1 < data.size(); offset += sizeof(WideChar)) {
    WideChar unit;
    std::memcpy(&unit, &data[offset], sizeof unit);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

// Replaces a link node with the node its target names, resolving the target again from the root. A
// target that is itself a link is followed in turn, and each hop is counted.
Status MemoryRegistry::Follow(std::shared_ptr<Key>* key, int hops) const {
  if (!(*key)->linkTarget) return kSuccess;
  if (hops == kMaxLinkHops) return kFileNotFound;
  std::vector<std::u16string> parts;
  SplitPath((*key)->linkTarget->c_str(), &parts);  // AddLink keeps only well-formed targets
  *key = localMachine;
  return Descend(key, parts, LinkAtEnd::kFollow, hops + 1);
}

// Any link is followed before stepping into each part, so links in the middle of a path always
// lead on. end decides only whether a link reached by the last part is followed.
Status MemoryRegistry::Descend(std::shared_ptr<Key>* key, const std::vector<std::u16string>& parts,
                               LinkAtEnd end, int hops) const {
  for (const std::u16string& part : parts) {
    const Status followed = Follow(key, hops);
    if (followed != kSuccess) return followed;
    // Parts are folded, so names match without regard to Latin case.
    const auto child = (*key)->subkeys.find(Fold(part));
    if (child == (*key)->subkeys.end()) return kFileNotFound;
    *key = child->second;
  }
  return end == LinkAtEnd::kFollow ? Follow(key, hops) : kSuccess;
}

// Walks like Descend, but creates missing parts and keeps each part's own spelling. Links on the
// way and at the end are followed, so creating below a link creates inside its target.
Status MemoryRegistry::CreatePath(std::shared_ptr<Key>* key,
                                  const std::vector<std::u16string>& parts) {
  for (const std::u16string& part : parts) {
    const Status followed = Follow(key, 0);
    if (followed != kSuccess) return followed;
    std::shared_ptr<Key>& child = (*key)->subkeys[Fold(part)];
    if (!child) {
      child = std::make_shared<Key>();
      child->name = part;
    }
    *key = child;
  }
  return Follow(key, 0);
}

// The root node stands for HKEY_LOCAL_MACHINE and never appears in the handle map.
MemoryRegistry::MemoryRegistry() : localMachine(std::make_shared<Key>()) {}

MemoryRegistry::~MemoryRegistry() = default;

// The predefined root resolves to the tree's root with an empty path. Any other root must be an
// open handle whose key has not been deleted.
Status MemoryRegistry::ResolveRoot(RegistryKey root, Place* place) const {
  if (root == LocalMachine()) {
    *place = Place{localMachine, u""};
    return kSuccess;
  }
  const auto found = handles.find(reinterpret_cast<uintptr_t>(root));
  if (found == handles.end()) return kInvalidHandle;
  if (found->second.key->deleted) return kKeyDeleted;
  *place = Place{found->second.key, found->second.path};
  return kSuccess;
}

Status MemoryRegistry::FindKey(RegistryKey root, const WideChar* path, LinkAtEnd end,
                               Place* place) const {
  const Status rootStatus = ResolveRoot(root, place);
  if (rootStatus != kSuccess) return rootStatus;
  std::vector<std::u16string> parts;
  if (!SplitPath(path, &parts)) return kInvalidParameter;
  std::shared_ptr<Key> key = place->key;
  const Status found = Descend(&key, parts, end, 0);
  if (found != kSuccess) return found;
  *place = Place{key, JoinPath(place->path, path)};
  return kSuccess;
}

// handle is set before the deleted and access checks, so callers can still show its path when
// logging a failed call.
Status MemoryRegistry::ResolveHandle(RegistryKey key, uint32_t access,
                                     const Handle** handle) const {
  const auto found = handles.find(reinterpret_cast<uintptr_t>(key));
  if (found == handles.end()) return kInvalidHandle;
  *handle = &found->second;
  if (found->second.key->deleted) return kKeyDeleted;
  if ((found->second.access & access) != access) return kAccessDenied;
  return kSuccess;
}

RegistryKey MemoryRegistry::AddHandle(const Place& place, uint32_t access) {
  // Each new handle number is 4 above the last, so it is not reused within one registry.
  const uintptr_t number = nextHandle;
  nextHandle += 4;
  handles[number] = Handle{place.key, access, place.path};
  return reinterpret_cast<RegistryKey>(number);
}

// Failures get -> and the status name appended. The status is passed through, so callers can
// return it directly.
Status MemoryRegistry::Log(Status status, const std::u16string& line) {
  if (logging) {
    callLog.push_back(
        WideToUtf8((status == kSuccess ? line : line + u" -> " + StatusName(status)).c_str()));
  }
  return status;
}

Status MemoryRegistry::Open(const char16_t* call, RegistryKey root, const WideChar* path,
                            uint32_t access, LinkAtEnd end, RegistryKey* key) {
  Place place;
  Status status = FindKey(root, path, end, &place);
  // Refusal is checked only after the key is found, so a missing key still answers FILE_NOT_FOUND.
  if (status == kSuccess && refusedOpens.count(Fold(place.path)) != 0) status = kAccessDenied;
  if (status == kSuccess) *key = AddHandle(place, access);
  Place rootPlace;
  // The path is rebuilt from the root, so a failed open still logs the path asked for, or ? when
  // the root is unknown.
  const std::u16string shown =
      ResolveRoot(root, &rootPlace) == kSuccess ? JoinPath(rootPlace.path, path) : u"?";
  return Log(status, call + (u" " + shown) + u" " + AccessName(access));
}

Status MemoryRegistry::OpenKey(RegistryKey root, const WideChar* path, uint32_t access,
                               RegistryKey* key) {
  return Open(u"OpenKey", root, path, access, LinkAtEnd::kFollow, key);
}

Status MemoryRegistry::OpenKeyAsItself(RegistryKey root, const WideChar* path, uint32_t access,
                                       RegistryKey* key) {
  return Open(u"OpenKeyAsItself", root, path, access, LinkAtEnd::kTakeAsItself, key);
}

Status MemoryRegistry::CreateKey(RegistryKey root, const WideChar* path, uint32_t access,
                                 RegistryKey* key) {
  Place place;
  Status status = ResolveRoot(root, &place);
  const std::u16string shown = status == kSuccess ? JoinPath(place.path, path) : u"?";
  std::vector<std::u16string> parts;
  if (status == kSuccess && !SplitPath(path, &parts)) status = kInvalidParameter;
  // Each part is checked against the key-name limit, so one over-long part rejects the whole call.
  for (const std::u16string& part : parts) {
    if (part.size() > kMaxKeyNameUnits) status = kInvalidParameter;
  }
  // A refused open also refuses CreateKey on the same path.
  if (status == kSuccess && refusedOpens.count(Fold(shown)) != 0) status = kAccessDenied;
  if (status == kSuccess) status = CreatePath(&place.key, parts);
  if (status == kSuccess) {
    place.path = shown;
    *key = AddHandle(place, access);
  }
  return Log(status, u"CreateKey " + shown + u" " + AccessName(access));
}

Status MemoryRegistry::SetValue(RegistryKey key, const WideChar* name, uint32_t type,
                                const void* data, uint32_t size) {
  const Handle* handle = nullptr;
  Status status = ResolveHandle(key, kKeySetValue, &handle);
  // Null data is accepted only with size zero, which stores an empty value.
  if (status == kSuccess && data == nullptr && size != 0) status = kInvalidParameter;
  StoredValue value{type, {}};
  if (status == kSuccess) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    value.data.assign(bytes, bytes + size);
    const std::u16string valueName = name == nullptr ? u"" : name;
    // The map key is folded but the stored name keeps its spelling, so setting the name again in
    // any casing replaces the value.
    handle->key->values[Fold(valueName)] = Key::NamedValue{valueName, value};
  }
  const std::u16string shown = handle != nullptr ? handle->path : u"?";
  return Log(status, u"SetValue " + shown + u" " + ValueForLog(name, value));
}

Status MemoryRegistry::EnumKey(RegistryKey key, uint32_t index, WideChar* name,
                               uint32_t* capacity) {
  const Handle* handle = nullptr;
  Status status = ResolveHandle(key, kKeyEnumerateSubKeys, &handle);
  std::u16string listed;
  if (status == kSuccess) {
    const auto& subkeys = handle->key->subkeys;
    // Indexes run in folded-name order. An index past the end answers NO_MORE_ITEMS, which ends
    // the removal walk.
    if (index >= subkeys.size()) {
      status = kNoMoreItems;
    } else {
      listed = std::next(subkeys.begin(), index)->second->name;
      // On input the capacity counts the terminator; on success it is set to the name length
      // without it. A buffer that is too small leaves name untouched.
      if (listed.size() + 1 > *capacity) {
        status = kMoreData;
      } else {
        listed.copy(name, listed.size());
        name[listed.size()] = 0;
        *capacity = static_cast<uint32_t>(listed.size());
      }
    }
  }
  const std::u16string shown = handle != nullptr ? handle->path : u"?";
  return Log(status, u"EnumKey " + shown + u" " + Decimal(index) +
                         (status == kSuccess ? u" " + listed : u""));
}

Status MemoryRegistry::DeleteKey(RegistryKey root, const WideChar* path) {
  Place parent;
  Status status = ResolveRoot(root, &parent);
  const std::u16string shown = status == kSuccess ? JoinPath(parent.path, path) : u"?";
  std::vector<std::u16string> parts;
  // At least one part is needed, since the call removes a child of the key it reaches.
  if (status == kSuccess && (!SplitPath(path, &parts) || parts.empty())) {
    status = kInvalidParameter;
  }
  if (status == kSuccess) {
    // Links above the key are followed; the key itself is taken as it is, a link as the link.
    const std::vector<std::u16string> above(parts.begin(), parts.end() - 1);
    status = Descend(&parent.key, above, LinkAtEnd::kFollow, 0);
  }
  if (status == kSuccess) {
    const auto target = parent.key->subkeys.find(Fold(parts.back()));
    if (target == parent.key->subkeys.end()) {
      status = kFileNotFound;
    } else if (refusedDeletes.count(Fold(shown)) != 0 || !target->second->subkeys.empty()) {
      status = kAccessDenied;  // what the platform answers for a key that still has subkeys
    } else {
      // The mark makes handles still open on this key answer KEY_DELETED.
      target->second->deleted = true;
      parent.key->subkeys.erase(target);
    }
  }
  return Log(status, u"DeleteKey " + shown);
}

Status MemoryRegistry::CloseKey(RegistryKey key) {
  // The predefined root is not in the handle map, so closing it only logs success.
  if (key == LocalMachine()) return Log(kSuccess, u"CloseKey HKEY_LOCAL_MACHINE");
  const auto found = handles.find(reinterpret_cast<uintptr_t>(key));
  if (found == handles.end()) return Log(kInvalidHandle, u"CloseKey ?");
  const std::u16string shown = found->second.path;
  handles.erase(found);
  return Log(kSuccess, u"CloseKey " + shown);
}

void MemoryRegistry::AddKey(const std::u16string& path) {
  std::vector<std::u16string> parts;
  std::shared_ptr<Key> key = localMachine;
  // Creates every missing key on the path; an invalid path adds nothing.
  if (SplitPath(path.c_str(), &parts)) CreatePath(&key, parts);
}

void MemoryRegistry::AddLink(const std::u16string& path, const std::u16string& target) {
  std::vector<std::u16string> parts;
  std::vector<std::u16string> targetParts;
  if (!SplitPath(path.c_str(), &parts) || parts.empty() ||
      !SplitPath(target.c_str(), &targetParts)) {
    return;
  }
  std::shared_ptr<Key> parent = localMachine;
  const std::vector<std::u16string> above(parts.begin(), parts.end() - 1);
  if (CreatePath(&parent, above) != kSuccess) return;
  std::shared_ptr<Key>& link = parent->subkeys[Fold(parts.back())];
  // An existing key with that name is kept as it is and does not become a link.
  if (!link) {
    link = std::make_shared<Key>();
    link->name = parts.back();
    link->linkTarget = target;
  }
}

void MemoryRegistry::AddValue(const std::u16string& path, const std::u16string& name,
                              const std::u16string& text) {
  std::vector<std::u16string> parts;
  std::shared_ptr<Key> key = localMachine;
  if (!SplitPath(path.c_str(), &parts) || CreatePath(&key, parts) != kSuccess) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
  // Stores the bytes including the terminator, the form that ValueForLog shows as text.
  StoredValue value{kRegSz, {bytes, bytes + (text.size() + 1) * sizeof(WideChar)}};
  key->values[Fold(name)] = Key::NamedValue{name, value};
}

void MemoryRegistry::RefuseDelete(const std::u16string& path) {
  // Stored folded, so matching ignores Latin case.
  refusedDeletes.insert(Fold(path));
}

void MemoryRegistry::RefuseOpen(const std::u16string& path) {
  refusedOpens.insert(Fold(path));
}

// A link at the end is followed, so a link to a missing key counts as not existing.
bool MemoryRegistry::KeyExists(const std::u16string& path) const {
  Place place;
  return FindKey(LocalMachine(), path.c_str(), LinkAtEnd::kFollow, &place) == kSuccess;
}

std::vector<std::u16string> MemoryRegistry::SubkeyNames(const std::u16string& path) const {
  std::vector<std::u16string> names;
  Place place;
  if (FindKey(LocalMachine(), path.c_str(), LinkAtEnd::kFollow, &place) != kSuccess) return names;
  // Names come in folded order, each with its own spelling.
  for (const auto& subkey : place.key->subkeys) names.push_back(subkey.second->name);
  return names;
}

std::optional<StoredValue> MemoryRegistry::FindValue(const std::u16string& path,
                                                     const WideChar* name) const {
  Place place;
  if (FindKey(LocalMachine(), path.c_str(), LinkAtEnd::kFollow, &place) != kSuccess)
    return std::nullopt;
  // A null name means the default value, which is stored under the empty name.
  const auto found = place.key->values.find(Fold(name == nullptr ? u"" : name));
  if (found == place.key->values.end()) return std::nullopt;
  return found->second.value;
}

}  // namespace registry::testing

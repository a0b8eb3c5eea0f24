/*
 * Checks each added resource and turns it into its stored form, then merges the program's own
 * entries and the added ones into one list ordered by CompareKeys. Keys that are equal are
 * refused. The list that is sorted holds pointers, not entries: own entries are pointed to where
 * they are, and added ones in their converted copies. Because the sort is stable and own entries
 * go in first, any run of equal keys lists own entries before added ones, which lets the duplicate
 * check tell which side repeated a key.
 */
#include "tools/lzwpack/wrap/resource_merge.h"

#include <algorithm>
#include <cstdint>

namespace lzwpack::wrap {
namespace {

constexpr size_t kMaxNameLength = UINT16_MAX;  // the length prefix of a stored name
// The data entry's size field is 32 bits wide, so a larger datum cannot be described.
constexpr size_t kMaxDataSize = UINT32_MAX;

// One sort element: the entry it points to, and whether it came from the added list, which decides
// the reason a duplicate is reported with.
struct Source {
  const ResourceEntry* entry;
  bool added;
};

// The entry as it will be stored, or why it cannot be.
WrapResult<ResourceEntry> StoredForm(ResourceEntry entry) {
  // Lengths are checked before the conversion, so an over-long name is reported as too long rather
  // than for its characters.
  if (entry.type.text.size() > kMaxNameLength || entry.name.text.size() > kMaxNameLength) {
    return WrapFailure{WrapError::kInvalidResource, "a resource name is longer than 65535 units"};
  }
  // ToStoredForm changes the names in place; entry is a by-value copy, so the caller's entry is
  // left as it was.
  if (!ToStoredForm(&entry.type) || !ToStoredForm(&entry.name)) {
    return WrapFailure{
        WrapError::kInvalidResource,
        "the resource name " + DescribeKey(entry) + " has characters other than printable ASCII"};
  }
  if (entry.data.size > kMaxDataSize) {
    return WrapFailure{WrapError::kTooLarge, DescribeKey(entry) + " is larger than 4 GiB"};
  }
  return entry;
}

}  // namespace

WrapResult<std::vector<ResourceEntry>> MergeResources(const std::vector<ResourceEntry>& own,
                                                      const std::vector<ResourceEntry>& added) {
  std::vector<ResourceEntry> storedAdded;
  storedAdded.reserve(added.size());
  for (const ResourceEntry& entry : added) {
    // The first added entry that cannot be stored ends the merge with its reason; nothing is
    // merged.
    WrapResult<ResourceEntry> stored = StoredForm(entry);
    if (!stored.Ok()) return stored.Failure();
    storedAdded.push_back(std::move(stored.Value()));
  }
  std::vector<Source> sources;
  sources.reserve(own.size() + added.size());
  for (const ResourceEntry& entry : own) sources.push_back({&entry, false});
  // These pointers go into storedAdded, which is not changed again before merged takes its copies.
  for (const ResourceEntry& entry : storedAdded) sources.push_back({&entry, true});
  // Stable, so equal keys keep the order they were pushed in: own, then added in the caller's
  // order.
  std::stable_sort(sources.begin(), sources.end(), [](const Source& left, const Source& right) {
    return CompareKeys(*left.entry, *right.entry) < 0;
  });
  std::vector<ResourceEntry> merged;
  merged.reserve(sources.size());
  for (size_t index = 0; index < sources.size(); ++index) {
    // Sorted, so equal keys sit next to each other. If the current entry is own, the previous one
    // is own too, so the program lists the key twice. If it is added, the previous entry being
    // added means it was added twice; otherwise the program already has it.
    if (index > 0 && CompareKeys(*sources[index - 1].entry, *sources[index].entry) == 0) {
      const std::string key = DescribeKey(*sources[index].entry);
      if (!sources[index].added) {
        return WrapFailure{WrapError::kBadResourceTree, "the program lists " + key + " twice"};
      }
      return WrapFailure{WrapError::kCollision, sources[index - 1].added
                                                    ? key + " is added twice"
                                                    : key + " is already in the program"};
    }
    // A copy, so the result does not depend on storedAdded; the data stays a view of the caller's
    // bytes.
    merged.push_back(*sources[index].entry);
  }
  return merged;
}

}  // namespace lzwpack::wrap

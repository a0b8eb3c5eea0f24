#pragma once
// Lays out and writes a resource section: the directory tables (root, types, names), then the
// name strings, then the data entries, then the data, each datum 8-byte aligned.

#include <cstdint>
#include <vector>

#include "tools/lzwpack/wrap/resource_entry.h"

namespace lzwpack::wrap {

class ResourceSectionWriter {
 public:
  // The entries sorted by CompareKeys without duplicates; they must outlive the writer.
  explicit ResourceSectionWriter(const std::vector<ResourceEntry>& sortedEntries);

  uint64_t Size() const { return size; }
  // The most entries one directory table gets; its count field holds 65535 at most.
  size_t LargestTable() const { return largestTable; }
  // Fills Size() bytes at out, which the caller has zeroed (the gaps stay zero). sectionRva is
  // where the section will be mapped: data entries hold the data's RVA. Size() must fit in
  // 31 bits, and sectionRva + Size() in 32.
  void Write(uint32_t sectionRva, uint8_t* out) const;

 private:
  struct Group {
    size_t first;  // the first entry, or the first name group of a type
    size_t count;  // entries (languages of a name) or name groups (of a type)
    uint64_t tableOffset;
    uint64_t stringOffset;  // of its name, when named
  };

  struct DirectoryEntry {
    uint32_t nameField;  // an id, or the high bit and the offset of a name string
    uint32_t target;     // the high bit and the offset of a table, or the offset of a data entry
  };

  // One group per type and one per name within it, from the sorted entries.
  void GroupEntries();
  // Offsets of the tables, strings, data entries and data, and the size.
  void LayOut();
  static uint32_t NameField(const ResourceName& name, const Group& group);
  static void WriteTable(uint8_t* out, const std::vector<DirectoryEntry>& table);
  static void WriteString(uint8_t* out, const std::u16string& text);

  const std::vector<ResourceEntry>& entries;
  std::vector<Group> types;
  std::vector<Group> names;
  uint64_t dataEntriesOffset = 0;
  std::vector<uint64_t> dataOffsets;
  uint64_t size = 0;
  size_t largestTable = 0;
};

}  // namespace lzwpack::wrap

/*
 * Works out the layout of a resource section from sorted entries when it is constructed, and
 * writes the bytes when asked. GroupEntries splits the entries into runs of equal type and, inside
 * those, runs of equal name. LayOut then gives offsets to every run's directory table, then to the
 * string of every named run, then to the data-entry array, then to each datum, and sets Size from
 * the end. Write fills the tables and strings at those offsets and copies the data. Groups refer
 * to entries by position, so the entries must not change while the writer exists.
 */
#include "tools/lzwpack/wrap/resource_section_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/lzwpack/wrap/little_endian.h"

namespace lzwpack::wrap {
namespace {

constexpr uint32_t kHighBit = 0x80000000;
constexpr uint64_t kDirectoryHeaderSize = 16;
constexpr uint64_t kDirectoryEntrySize = 8;
constexpr uint64_t kDataEntrySize = 16;

// Rounds up to a multiple, e.g. AlignUp(13, 8) = 16 and AlignUp(16, 8) = 16; alignment must not be
// zero.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// A 16-byte header, then 8 bytes per entry, e.g. 3 entries take 40 bytes.
uint64_t TableSize(size_t entryCount) {
  return kDirectoryHeaderSize + kDirectoryEntrySize * entryCount;
}

// A 16-bit unit count, then 2 bytes per unit with no terminator, e.g. a 4-unit name takes 10
// bytes.
uint64_t StringSize(const ResourceName& name) {
  return 2 + 2 * uint64_t{name.text.size()};
}

}  // namespace

ResourceSectionWriter::ResourceSectionWriter(const std::vector<ResourceEntry>& sortedEntries)
    : entries(sortedEntries) {
  // LayOut reads the groups, so GroupEntries has to run first.
  GroupEntries();
  LayOut();
}

void ResourceSectionWriter::GroupEntries() {
  // Example: entries with (type, name) (A,1), (A,1), (A,2), (B,1) give the types {first 0, count
  // 2} and {first 2, count 1}, and the names {first 0, count 2}, {first 2, count 1} and {first 3,
  // count 1}. A type's first is an index into names; a name's first is an index into entries.
  for (size_t index = 0; index < entries.size(); ++index) {
    const bool newType =
        index == 0 || CompareNames(entries[index - 1].type, entries[index].type) != 0;
    if (newType) types.push_back({names.size(), 0, 0, 0});
    // A new type always starts a new name group, even when its first name equals the previous
    // entry's name.
    if (newType || CompareNames(entries[index - 1].name, entries[index].name) != 0) {
      names.push_back({index, 0, 0, 0});
      ++types.back().count;
    }
    ++names.back().count;
  }
  // The root table has one entry per type, each type table one per name group, and each language
  // table one per entry of its name.
  largestTable = types.size();
  for (const Group& type : types) largestTable = std::max(largestTable, type.count);
  for (const Group& name : names) largestTable = std::max(largestTable, name.count);
}

void ResourceSectionWriter::LayOut() {
  // Root table first, then each type's table, then each name's language table, so offsets only
  // grow.
  uint64_t offset = TableSize(types.size());
  for (Group& type : types) {
    type.tableOffset = offset;
    offset += TableSize(type.count);
  }
  for (Group& name : names) {
    name.tableOffset = offset;
    offset += TableSize(name.count);
  }
  for (Group& type : types) {
    // A type's name is taken from the first entry of its first name group.
    const ResourceName& typeName = entries[names[type.first].first].type;
    if (!typeName.IsNamed()) continue;
    type.stringOffset = offset;
    offset += StringSize(typeName);
  }
  for (Group& name : names) {
    const ResourceName& resourceName = entries[name.first].name;
    if (!resourceName.IsNamed()) continue;
    name.stringOffset = offset;
    offset += StringSize(resourceName);
  }
  // Strings can end on a 2-byte boundary, e.g. 42, and the data entries start at 44.
  dataEntriesOffset = AlignUp(offset, 4);
  offset = dataEntriesOffset + kDataEntrySize * entries.size();
  dataOffsets.reserve(entries.size());
  for (const ResourceEntry& entry : entries) {
    // Every datum starts 8-byte aligned; an empty datum still gets an offset, equal to the next
    // datum's.
    offset = AlignUp(offset, 8);
    dataOffsets.push_back(offset);
    offset += entry.data.size;
  }
  size = offset;
}

void ResourceSectionWriter::Write(uint32_t sectionRva, uint8_t* out) const {
  std::vector<DirectoryEntry> table;
  for (const Group& type : types) {
    const ResourceName& typeName = entries[names[type.first].first].type;
    // The high bit in the target marks a subdirectory; every offset counts from the start of the
    // section.
    table.push_back(
        {NameField(typeName, type), static_cast<uint32_t>(type.tableOffset) | kHighBit});
    if (typeName.IsNamed()) WriteString(out + type.stringOffset, typeName.text);
  }
  WriteTable(out, table);
  for (const Group& type : types) {
    table.clear();
    // For a type, first and count select name groups, not entries.
    for (size_t index = type.first; index < type.first + type.count; ++index) {
      const Group& name = names[index];
      const ResourceName& resourceName = entries[name.first].name;
      table.push_back(
          {NameField(resourceName, name), static_cast<uint32_t>(name.tableOffset) | kHighBit});
      if (resourceName.IsNamed()) WriteString(out + name.stringOffset, resourceName.text);
    }
    WriteTable(out + type.tableOffset, table);
  }
  for (const Group& name : names) {
    table.clear();
    for (size_t index = name.first; index < name.first + name.count; ++index) {
      // The language id goes in the name field with no high bit. The target is this entry's
      // data-entry offset with no high bit, which marks a leaf.
      table.push_back({entries[index].language,
                       static_cast<uint32_t>(dataEntriesOffset + kDataEntrySize * index)});
    }
    WriteTable(out + name.tableOffset, table);
  }
  for (size_t index = 0; index < entries.size(); ++index) {
    const ResourceEntry& entry = entries[index];
    uint8_t* dataEntry = out + dataEntriesOffset + kDataEntrySize * index;
    // The data entry holds the datum's RVA, its size and its code page; its last 4 bytes stay as
    // the caller zeroed them.
    Write32(dataEntry, sectionRva + static_cast<uint32_t>(dataOffsets[index]));
    Write32(dataEntry + 4, static_cast<uint32_t>(entry.data.size));
    Write32(dataEntry + 8, entry.codePage);
    // Empty data is not copied, so the empty view's pointer is never used.
    if (entry.data.size != 0) {
      std::memcpy(out + dataOffsets[index], entry.data.data, entry.data.size);
    }
  }
}

uint32_t ResourceSectionWriter::NameField(const ResourceName& name, const Group& group) {
  // A named entry stores the high bit with its string's offset; an unnamed one stores its numeric
  // id.
  return name.IsNamed() ? static_cast<uint32_t>(group.stringOffset) | kHighBit : name.id;
}

void ResourceSectionWriter::WriteTable(uint8_t* out, const std::vector<DirectoryEntry>& table) {
  uint16_t namedCount = 0;
  // Entries with names are recognised by the high bit. The header stores the named count at byte
  // 12 and the id count at byte 14, and bytes 0 to 11 stay zero. Both counts are 16-bit, which is
  // why LargestTable is offered to the caller.
  for (const DirectoryEntry& entry : table) namedCount += (entry.nameField & kHighBit) ? 1 : 0;
  Write16(out + 12, namedCount);
  Write16(out + 14, static_cast<uint16_t>(table.size() - namedCount));
  for (size_t index = 0; index < table.size(); ++index) {
    uint8_t* entry = out + kDirectoryHeaderSize + kDirectoryEntrySize * index;
    Write32(entry, table[index].nameField);
    Write32(entry + 4, table[index].target);
  }
}

void ResourceSectionWriter::WriteString(uint8_t* out, const std::u16string& text) {
  // The unit count, then each UTF-16 unit little-endian.
  Write16(out, static_cast<uint16_t>(text.size()));
  for (size_t unit = 0; unit < text.size(); ++unit) Write16(out + 2 + 2 * unit, text[unit]);
}

}  // namespace lzwpack::wrap

/*
 * Walks the resource section's directory tree depth-first from the root and makes one
 * ResourceEntry for each data entry, in the order the tables list them. ReadDirectory checks a
 * table's bounds, then passes each entry to ReadName and ReadChild. ReadChild sets the type, then
 * the name, of one shared path entry as it goes down, and calls ReadData at the language level.
 * ReadData appends a copy of the path with its data view to entries. Every offset counts from the
 * section start and is checked with Holds before it is read, and a set of visited directory
 * offsets stops the walk from revisiting a table.
 */
#include "tools/lzwpack/wrap/resource_tree_reader.h"

#include <algorithm>
#include <set>
#include <string>

#include "tools/lzwpack/wrap/little_endian.h"

namespace lzwpack::wrap {
namespace {

constexpr uint32_t kHighBit = 0x80000000;
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;

enum class Level { kType, kName, kLanguage };

WrapFailure TreeFault(const std::string& what) {
  return {WrapError::kBadResourceTree, "the resource tree " + what};
}

class TreeReader {
 public:
  // The tree is read only within the smaller of the raw size and Extent().
  TreeReader(ByteView image, const SectionHeader& resourceSection)
      : section(resourceSection),
        bytes(image.data + resourceSection.pointerToRawData,
              std::min(resourceSection.sizeOfRawData, resourceSection.Extent())) {}

  WrapResult<std::vector<ResourceEntry>> Read() {
    ResourceEntry path;
    WrapResult<bool> read = ReadDirectory(0, Level::kType, &path);
    if (!read.Ok()) return read.Failure();
    return std::move(entries);
  }

 private:
  // Compares before subtracting, so offset + length is never computed and cannot wrap. Example:
  // size 100, offset 96 and length 8 fail, because 4 < 8.
  bool Holds(uint64_t offset, uint64_t length) const {
    return offset <= bytes.size && bytes.size - offset >= length;
  }

  WrapResult<bool> ReadDirectory(uint32_t offset, Level level, ResourceEntry* path) {
    // Any offset reached a second time is refused, whether the tree loops or two parents share one
    // table.
    if (!visitedDirectories.insert(offset).second) {
      return TreeFault("visits one directory twice (a loop)");
    }
    if (!Holds(offset, kDirectoryHeaderSize)) return TreeFault("points outside its section");
    const uint8_t* header = bytes.data + offset;
    // Named count plus id count, up to 131070; the sum is taken in size_t so it cannot wrap at 16
    // bits.
    const size_t count = size_t{Read16(header + 12)} + Read16(header + 14);
    if (!Holds(offset + kDirectoryHeaderSize, count * kDirectoryEntrySize)) {
      return TreeFault("points outside its section");
    }
    for (size_t index = 0; index < count; ++index) {
      const uint8_t* entry = header + kDirectoryHeaderSize + index * kDirectoryEntrySize;
      WrapResult<ResourceName> name = ReadName(Read32(entry));
      if (!name.Ok()) return name.Failure();
      WrapResult<bool> read = ReadChild(Read32(entry + 4), level, std::move(name.Value()), path);
      if (!read.Ok()) return read;
    }
    return true;
  }

  WrapResult<bool> ReadChild(uint32_t target, Level level, ResourceName name, ResourceEntry* path) {
    const bool isDirectory = (target & kHighBit) != 0;
    // Type and name entries must point at tables (high bit set); language entries must point at
    // data entries (high bit clear).
    if (isDirectory != (level != Level::kLanguage)) {
      return TreeFault(isDirectory ? "is deeper than type, name and language"
                                   : "has data above the language level");
    }
    switch (level) {
      case Level::kType:
        // path is shared by the whole walk: each type entry overwrites its type and each name
        // entry its name. ReadData takes its own copy before anything overwrites them again.
        path->type = std::move(name);
        return ReadDirectory(target & ~kHighBit, Level::kName, path);
      case Level::kName:
        path->name = std::move(name);
        return ReadDirectory(target & ~kHighBit, Level::kLanguage, path);
      case Level::kLanguage:
        break;
    }
    // Languages must be numeric ids, since the id is what is stored as the entry's language.
    if (name.IsNamed()) return TreeFault("names a language instead of numbering it");
    path->language = name.id;
    return ReadData(target, *path);
  }

  WrapResult<ResourceName> ReadName(uint32_t field) const {
    if ((field & kHighBit) == 0) {
      // ResourceName ids are 16-bit, so a wider field cannot be kept.
      if (field > UINT16_MAX) return TreeFault("has an id wider than 16 bits");
      return ResourceName::Id(static_cast<uint16_t>(field));
    }
    const uint32_t offset = field & ~kHighBit;
    // A string is a 16-bit unit count followed by the units; the offset is at most 31 bits, so
    // offset + 2 does not wrap.
    if (!Holds(offset, 2)) return TreeFault("points outside its section");
    const uint16_t length = Read16(bytes.data + offset);
    if (length == 0) return TreeFault("has an empty name");
    if (!Holds(offset + 2, size_t{length} * 2)) return TreeFault("points outside its section");
    std::u16string text(length, u'\0');
    for (uint16_t unit = 0; unit < length; ++unit) {
      text[unit] = Read16(bytes.data + offset + 2 + 2 * unit);
    }
    return ResourceName::Text(std::move(text));
  }

  WrapResult<bool> ReadData(uint32_t offset, ResourceEntry entry) {
    if (!Holds(offset, kDataEntrySize)) return TreeFault("points outside its section");
    const uint8_t* dataEntry = bytes.data + offset;
    const uint32_t rva = Read32(dataEntry);
    const uint32_t size = Read32(dataEntry + 4);
    // rva minus the section's virtual address is the datum's offset in bytes. The lower bound is
    // checked first, so the subtraction cannot wrap. Example: virtual address 0x5000, rva 0x5040
    // and size 0x100 in 0x200 bytes give offset 0x40, with 0x1C0 left.
    if (rva < section.virtualAddress || !Holds(rva - section.virtualAddress, size)) {
      return TreeFault("has data outside its section");
    }
    // A view, not a copy: the entry is only valid while the image bytes are.
    entry.data = ByteView(bytes.data + (rva - section.virtualAddress), size);
    entry.codePage = Read32(dataEntry + 8);
    entries.push_back(std::move(entry));
    return true;
  }

  const SectionHeader& section;
  ByteView bytes;
  std::set<uint32_t> visitedDirectories;
  std::vector<ResourceEntry> entries;
};

}  // namespace

// The reader is a temporary; Read moves the collected entries out of it.
WrapResult<std::vector<ResourceEntry>> ReadResourceTree(ByteView image, const PeLayout& layout) {
  return TreeReader(image, layout.sections[layout.resourceSection]).Read();
}

}  // namespace lzwpack::wrap

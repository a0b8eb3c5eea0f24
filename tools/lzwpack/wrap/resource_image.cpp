/*
 * Adds resources to a PE image by rebuilding its resource section where it stands, at the end of
 * the file. AddResources reads and checks the layout, reads the existing resource tree, merges the
 * new entries into it and lays the merged tree out with ResourceSectionWriter. Place then works
 * out where everything lands and which header values change. The output copies the image up to the
 * resource data, writes the new section there and moves the relocation data after it, and
 * UpdateHeaders patches sizes and addresses, then the checksum.
 */
#include "tools/lzwpack/wrap/resource_image.h"

#include <cstring>
#include <string>

#include "tools/lzwpack/wrap/little_endian.h"
#include "tools/lzwpack/wrap/pe_checksum.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/resource_merge.h"
#include "tools/lzwpack/wrap/resource_section_writer.h"
#include "tools/lzwpack/wrap/resource_tree_reader.h"

namespace lzwpack::wrap {
namespace {

// Offsets inside the resource section carry a flag in their high bit.
constexpr uint64_t kMaxResourceSectionSize = 0x7FFFFFFF;
constexpr size_t kMaxDirectoryTableEntries = UINT16_MAX;

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Where the new resource section and the base relocations after it go, and the header values
// that follow from it.
struct Placement {
  uint32_t resourceSize = 0;
  uint32_t resourceRawSize = 0;
  uint32_t relocationAddress = 0;
  uint32_t relocationPointer = 0;
  uint32_t sizeOfImage = 0;
  uint32_t sizeOfInitializedData = 0;
  size_t fileSize = 0;
};

WrapFailure TooLarge() {
  return {WrapError::kTooLarge, "the resources would not fit in a 32-bit program"};
}

// For example, take the resource section at address 0x5000 and file offset 0x4000, a new size of
// 0x1234, file alignment 0x200 and section alignment 0x1000. The raw size becomes 0x1400, and the
// relocations move to address 0x7000 and file offset 0x5400. With a 0x300 relocation extent,
// SizeOfImage becomes 0x8000.
WrapResult<Placement> Place(const PeLayout& layout, const ResourceSectionWriter& writer) {
  if (writer.Size() > kMaxResourceSectionSize) return TooLarge();
  if (writer.LargestTable() > kMaxDirectoryTableEntries) {
    return WrapFailure{WrapError::kTooLarge, "more than 65535 resources share one directory"};
  }
  const SectionHeader& resources = layout.sections[layout.resourceSection];
  Placement placement;
  placement.resourceSize = static_cast<uint32_t>(writer.Size());
  const uint64_t rawSize = AlignUp(writer.Size(), layout.fileAlignment);
  // The resource section keeps its address and file offset; only its end moves.
  uint64_t imageEnd = uint64_t{resources.virtualAddress} + writer.Size();
  uint64_t fileEnd = uint64_t{resources.pointerToRawData} + rawSize;
  if (layout.relocationSection) {
    const SectionHeader& relocations = layout.sections[*layout.relocationSection];
    const uint64_t address = AlignUp(imageEnd, layout.sectionAlignment);
    placement.relocationAddress = static_cast<uint32_t>(address);
    placement.relocationPointer = static_cast<uint32_t>(fileEnd);
    imageEnd = address + relocations.Extent();
    fileEnd += relocations.sizeOfRawData;
  }
  const uint64_t sizeOfImage = AlignUp(imageEnd, layout.sectionAlignment);
  // The 64-bit sums are checked before they are narrowed into the 32-bit header fields.
  if (sizeOfImage > UINT32_MAX || fileEnd > UINT32_MAX) return TooLarge();
  placement.resourceRawSize = static_cast<uint32_t>(rawSize);
  placement.sizeOfImage = static_cast<uint32_t>(sizeOfImage);
  placement.fileSize = static_cast<size_t>(fileEnd);
  // Summed as the linker sums it: the raw sizes, aligned, of the sections that hold initialised
  // data, the resource section's new one among them.
  uint64_t initializedData = 0;
  for (const SectionHeader& section : layout.sections) {
    if ((section.characteristics & kInitializedDataFlag) == 0) continue;
    // The resource section is recognised by address, so its new aligned raw size is counted in
    // place of its old one.
    initializedData +=
        &section == &resources ? rawSize : AlignUp(section.sizeOfRawData, layout.fileAlignment);
  }
  if (initializedData > UINT32_MAX) return TooLarge();
  placement.sizeOfInitializedData = static_cast<uint32_t>(initializedData);
  return placement;
}

void UpdateHeaders(const PeLayout& layout, const Placement& placement, uint8_t* image) {
  const SectionHeader& resources = layout.sections[layout.resourceSection];
  // Offsets 8 and 16 of a section header hold VirtualSize, set to the unaligned size, and
  // SizeOfRawData, set to the aligned one. Offsets 12 and 20 below hold the virtual address and
  // the raw data pointer.
  Write32(image + resources.headerOffset + 8, placement.resourceSize);
  Write32(image + resources.headerOffset + 16, placement.resourceRawSize);
  Write32(image + layout.DirectoryOffset(kResourceDirectory) + 4, placement.resourceSize);
  if (layout.relocationSection) {
    const SectionHeader& relocations = layout.sections[*layout.relocationSection];
    Write32(image + relocations.headerOffset + 12, placement.relocationAddress);
    Write32(image + relocations.headerOffset + 20, placement.relocationPointer);
    Write32(image + layout.DirectoryOffset(kBaseRelocationDirectory), placement.relocationAddress);
  }
  Write32(image + layout.SizeOfImageOffset(), placement.sizeOfImage);
  Write32(image + layout.SizeOfInitializedDataOffset(), placement.sizeOfInitializedData);
  Write32(image + layout.ChecksumOffset(), 0);
  // Written last, because the checksum covers every other byte of the finished file; the field's
  // own word is left out of the sum.
  Write32(image + layout.ChecksumOffset(),
          PeHeaderChecksum(ByteView(image, placement.fileSize), layout.ChecksumOffset()));
}

}  // namespace

WrapResult<std::vector<ResourceEntry>> ListResources(ByteView image) {
  WrapResult<PeLayout> layout = ReadPeLayout(image);
  if (!layout.Ok()) return layout.Failure();
  // Only reads: the image is checked and its resource tree listed, with nothing changed.
  return ReadResourceTree(image, layout.Value());
}

WrapResult<std::vector<uint8_t>> AddResources(ByteView image,
                                              const std::vector<ResourceEntry>& added) {
  WrapResult<PeLayout> layout = ReadPeLayout(image);
  if (!layout.Ok()) return layout.Failure();
  WrapResult<std::vector<ResourceEntry>> own = ReadResourceTree(image, layout.Value());
  if (!own.Ok()) return own.Failure();
  WrapResult<std::vector<ResourceEntry>> merged = MergeResources(own.Value(), added);
  if (!merged.Ok()) return merged.Failure();
  const ResourceSectionWriter writer(merged.Value());
  WrapResult<Placement> placement = Place(layout.Value(), writer);
  if (!placement.Ok()) return placement.Failure();

  const PeLayout& pe = layout.Value();
  const SectionHeader& resources = pe.sections[pe.resourceSection];
  std::vector<uint8_t> output(placement.Value().fileSize);  // zeroed: padding stays zero
  // Copies the headers and every section before the resource data. CheckFileEnd ensured that none
  // of them reaches into that data, so every header offset in pe still falls inside this copied
  // part.
  std::memcpy(output.data(), image.data, resources.pointerToRawData);
  writer.Write(resources.virtualAddress, output.data() + resources.pointerToRawData);
  if (pe.relocationSection) {
    const SectionHeader& relocations = pe.sections[*pe.relocationSection];
    // The relocation data is copied unchanged to its new file offset, just after the resource
    // section's padded end.
    std::memcpy(output.data() + placement.Value().relocationPointer,
                image.data + relocations.pointerToRawData, relocations.sizeOfRawData);
  }
  UpdateHeaders(pe, placement.Value(), output.data());
  return output;
}

}  // namespace lzwpack::wrap

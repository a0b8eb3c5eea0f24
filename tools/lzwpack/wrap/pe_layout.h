#pragma once
// The headers of a 32-bit i386 program image, read and checked far enough to replace its resource
// section: where each header field lives, the sections, and which section holds the resources.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/lzwpack/wrap/byte_view.h"
#include "tools/lzwpack/wrap/wrap_result.h"

namespace lzwpack::wrap {

inline constexpr uint32_t kResourceDirectory = 2;
inline constexpr uint32_t kCertificateDirectory = 4;
inline constexpr uint32_t kBaseRelocationDirectory = 5;
inline constexpr uint32_t kInitializedDataFlag = 0x40;

struct SectionHeader {
  size_t headerOffset = 0;  // of the 40-byte header in the file
  uint32_t virtualSize = 0;
  uint32_t virtualAddress = 0;
  uint32_t sizeOfRawData = 0;
  uint32_t pointerToRawData = 0;
  uint32_t characteristics = 0;

  // The size the loader maps: the virtual size, or the raw size when that is zero.
  uint32_t Extent() const { return virtualSize != 0 ? virtualSize : sizeOfRawData; }
};

struct DataDirectory {
  uint32_t rva = 0;
  uint32_t size = 0;
};

struct PeLayout {
  size_t optionalHeaderOffset = 0;
  uint32_t sectionAlignment = 0;
  uint32_t fileAlignment = 0;
  std::vector<DataDirectory> directories;  // as many as the image declares
  std::vector<SectionHeader> sections;     // in table order, virtual addresses ascending
  size_t resourceSection = 0;              // index into sections
  // The base relocation section, when it follows the resource section: the linker puts it
  // there by default, and it can move since only its directory entry refers to it.
  std::optional<size_t> relocationSection;

  DataDirectory Directory(uint32_t index) const {
    return index < directories.size() ? directories[index] : DataDirectory{};
  }
  size_t DirectoryOffset(uint32_t index) const { return optionalHeaderOffset + 96 + 8 * index; }
  size_t SizeOfInitializedDataOffset() const { return optionalHeaderOffset + 8; }
  size_t SizeOfImageOffset() const { return optionalHeaderOffset + 56; }
  size_t ChecksumOffset() const { return optionalHeaderOffset + 64; }
};

// Refuses, with the reason, anything but a PE32 image for i386 whose resource section (or that
// section followed by the base relocation section) ends the image, with nothing after it.
WrapResult<PeLayout> ReadPeLayout(ByteView image);

}  // namespace lzwpack::wrap

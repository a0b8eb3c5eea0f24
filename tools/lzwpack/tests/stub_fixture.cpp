/*
 * Reads the wrap stub fixture from the path in WRAP_STUB_FIXTURE and makes copies that each alter
 * one part so it can no longer be found: the settings block's marker, the INITIALIZER name in the
 * resource tree, or the icon-group entry with ID 102. Every edit first finds its bytes in a way
 * that fails the test when they are missing or appear more than once. It then changes only those
 * bytes and leaves the rest of the image as built. ReadWrapSettings copies the settings block back
 * out of any program image.
 */
#include "tools/lzwpack/tests/stub_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tools/lzwpack/tests/payload_files.h"
#include "tools/lzwpack/wrap/little_endian.h"
#include "tools/lzwpack/wrap/pe_layout.h"

namespace lzwpack::testing {
namespace {

// In the PE resource format, type 14 is an icon group.
constexpr uint16_t kIconGroupType = 14;

// Where the one occurrence of needle begins; fails the test when it is not there exactly once.
size_t FindOnce(const Bytes& haystack, const Bytes& needle) {
  const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  EXPECT_NE(found, haystack.end());
  if (found == haystack.end()) return 0;
  // A second search from one past the first hit must find nothing.
  EXPECT_EQ(std::search(found + 1, haystack.end(), needle.begin(), needle.end()), haystack.end());
  return static_cast<size_t>(found - haystack.begin());
}

// The file offset of the id entry in the resource directory at directory (a file offset).
size_t IdEntry(const Bytes& image, size_t directory, uint16_t id) {
  // A PE resource directory has a 16-byte header with the named-entry count at 12 and the ID-entry
  // count at 14. 8-byte entries follow, named ones first, so ID entries start at index named.
  const size_t named = wrap::Read16(&image[directory + 12]);
  const size_t ids = wrap::Read16(&image[directory + 14]);
  for (size_t index = named; index < named + ids; ++index) {
    const size_t entry = directory + 16 + 8 * index;
    if (wrap::Read32(&image[entry]) == id) return entry;
  }
  ADD_FAILURE() << "no resource directory entry " << id;
  return 0;
}

}  // namespace

Bytes StubFixture() {
  const Bytes stub = ReadFile(WRAP_STUB_FIXTURE);
  EXPECT_FALSE(stub.empty()) << "cannot read " << WRAP_STUB_FIXTURE;
  return stub;
}

std::optional<bootstrap::WrapSettings> ReadWrapSettings(const Bytes& program) {
  const auto* marker = bootstrap::kWrapSettingsMarker;
  const auto found = std::search(program.begin(), program.end(), marker, marker + 16);
  // Covers both a missing marker (found is end, distance 0) and one too close to the end to hold a
  // whole block.
  if (std::distance(found, program.end()) <
      static_cast<std::ptrdiff_t>(sizeof(bootstrap::WrapSettings))) {
    return std::nullopt;
  }
  bootstrap::WrapSettings settings;
  // The block is copied starting at the marker itself.
  std::memcpy(&settings, &*found, sizeof settings);
  return settings;
}

Bytes StubWithoutSettingsBlock() {
  Bytes stub = StubFixture();
  const Bytes marker(std::begin(bootstrap::kWrapSettingsMarker),
                     std::end(bootstrap::kWrapSettingsMarker));
  // Inverts the marker's last byte, so a search for all 16 bytes no longer finds it.
  stub[FindOnce(stub, marker) + 15] ^= 0xFF;
  return stub;
}

Bytes StubWithoutDialog() {
  Bytes stub = StubFixture();
  // As the resource tree stores it, after its length in units; the program's code holds the
  // name too, without the length.
  Bytes name = {11, 0};
  for (const char c : std::string("INITIALIZER")) name.insert(name.end(), {uint8_t(c), 0});
  // With the length unit and 11 UTF-16 units, the needle is 24 bytes long. Byte 22 is the low byte
  // of the final 'R', which becomes 'Q'.
  stub[FindOnce(stub, name) + name.size() - 2] = 'Q';
  return stub;
}

Bytes StubWithoutIcon() {
  Bytes stub = StubFixture();
  const auto layout = wrap::ReadPeLayout(wrap::ByteView(stub));
  EXPECT_TRUE(layout.Ok());
  if (!layout.Ok()) return stub;
  const wrap::SectionHeader& section = layout.Value().sections[layout.Value().resourceSection];
  // File offset of the resource root: the directory's RVA minus the section's virtual address,
  // added to where the section's raw data begins.
  const size_t root =
      section.pointerToRawData +
      (layout.Value().Directory(wrap::kResourceDirectory).rva - section.virtualAddress);
  const size_t typeEntry = IdEntry(stub, root, kIconGroupType);
  // A set high bit marks the entry as pointing to a subdirectory, and the low 31 bits give that
  // subdirectory's offset from the root.
  const size_t names = root + (wrap::Read32(&stub[typeEntry + 4]) & 0x7FFFFFFF);
  // The entry with ID 102 under the icon-group type is renamed to 101.
  wrap::Write32(&stub[IdEntry(stub, names, 102)], 101);
  return stub;
}

}  // namespace lzwpack::testing

// The header checksum against the linker's own value and against a plain 16-bit reference sum.
#include "tools/lzwpack/wrap/pe_checksum.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/lzwpack/wrap/little_endian.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/tests/fixture_program.h"

namespace lzwpack::wrap {
namespace {

// The checksum the linker stored in the fixture must equal the one computed over the same bytes.
TEST(PeChecksumTest, MatchesTheValueTheLinkerWrote) {
  const std::vector<uint8_t> fixture = testing::FixtureProgram();
  WrapResult<PeLayout> layout = ReadPeLayout(ByteView(fixture));
  ASSERT_TRUE(layout.Ok()) << layout.Failure().reason;
  const uint32_t stored = Read32(fixture.data() + layout.Value().ChecksumOffset());
  // If the stored value were zero, there would be no linker value to compare against.
  ASSERT_NE(stored, 0u) << "the fixture should carry the linker's checksum";
  EXPECT_EQ(PeHeaderChecksum(ByteView(fixture), layout.Value().ChecksumOffset()), stored);
}

// Word by word, with the carry added back after every word.
uint32_t ReferenceChecksum(std::vector<uint8_t> image, size_t checksumOffset) {
  // An image too short to hold the field gives 0.
  if (image.size() < checksumOffset + 4) return 0;
  // The sum is taken with the field itself counted as zero; image is a by-value copy, so the
  // caller's bytes stay as they are.
  for (size_t index = checksumOffset; index < checksumOffset + 4; ++index) image[index] = 0;
  uint32_t sum = 0;
  for (size_t offset = 0; offset < image.size(); offset += 2) {
    // Little-endian 16-bit words; an odd last byte counts as a low byte with a zero high byte,
    // e.g. bytes 01 02 03 give 0x0201 + 0x0003.
    sum += image[offset] | (offset + 1 < image.size() ? image[offset + 1] << 8 : 0);
    // Folds the carry back in at once, e.g. 0xFFFF + 0x0002 = 0x10001 becomes 0x0002.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // After folding, the image length is added.
  return sum + static_cast<uint32_t>(image.size());
}

TEST(PeChecksumTest, EqualsTheWordByWordSumWithCarriesAndOddLengths) {
  // A fixed seed, so every run checks the same images.
  std::mt19937 random(8);
  // Sizes from 8 to 11 cover odd and even lengths, and 4099 is long and odd. Fill 0xFF makes every
  // word carry, 0x00 gives a zero sum, and -1 uses random bytes.
  for (const size_t size : {size_t{8}, size_t{9}, size_t{10}, size_t{11}, size_t{4099}}) {
    for (const int fill : {-1, 0x00, 0xFF}) {
      std::vector<uint8_t> image(size);
      for (uint8_t& byte : image) byte = static_cast<uint8_t>(fill < 0 ? random() : fill);
      SCOPED_TRACE("size " + std::to_string(size) + " fill " + std::to_string(fill));
      EXPECT_EQ(PeHeaderChecksum(ByteView(image), 4), ReferenceChecksum(image, 4));
    }
  }
}

}  // namespace
}  // namespace lzwpack::wrap

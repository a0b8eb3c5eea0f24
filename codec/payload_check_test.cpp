// The payload check: the standard CRC-32 value, the same in pieces as whole, and every single-bit
// flip and truncation of a payload changes it.

#include "codec/payload_check.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/testing/codec_harness.h"

namespace codec {
namespace {

// Bit by bit, the definition itself.
uint32_t ReferenceCrc32(const testing::Bytes& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(PayloadCheck, StandardValueWholeAndInPieces) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  const testing::Bytes data = testing::RandomBytes(10007, 3);
  EXPECT_EQ(Crc32(data.data(), data.size()), ReferenceCrc32(data));
  for (const size_t split : {size_t{1}, size_t{3}, size_t{4}, size_t{5003}}) {
    const uint32_t first = Crc32(data.data(), split);
    EXPECT_EQ(Crc32(data.data() + split, data.size() - split, first), ReferenceCrc32(data));
  }
}

TEST(PayloadCheck, EverySingleBitFlipAndTruncationChangesIt) {
  const testing::Bytes stored = testing::Encode(testing::TextLikeBytes(3000, 5));
  const uint32_t sound = Crc32(stored.data(), stored.size());
  for (size_t bit = 0; bit < stored.size() * 8; ++bit) {
    testing::Bytes flipped = stored;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
    ASSERT_NE(Crc32(flipped.data(), flipped.size()), sound) << "bit " << bit;
  }
  for (size_t length = 0; length < stored.size(); ++length) {
    ASSERT_NE(Crc32(stored.data(), length), sound) << "cut to " << length;
  }
}

}  // namespace
}  // namespace codec

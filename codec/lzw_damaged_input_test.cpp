// Damaged and cut-short payloads: decoding ends as at END_OF_STREAM with the data marked damaged,
// keeps what was decoded before, and never leaves its buffers (these run under ASan natively).

#include <gtest/gtest.h>

#include "codec/lzw_codec.h"
#include "stream/testing/lzw_test_support.h"

namespace {

using lzw_testing::Bytes;
using Codes = std::vector<std::pair<uint32_t, int>>;

Codes Literals(size_t count) {
  Codes codes;
  for (size_t index = 0; index < count; ++index) codes.push_back({'a' + index % 3, 9});
  return codes;
}

Codes WithEnd(Codes codes, int width = 9) {
  codes.push_back({END_OF_STREAM, width});
  return codes;
}

Codes BumpsTo15ThenOneMore() {
  Codes codes = {{'a', 9}};
  for (int width = 9; width <= 15; ++width) codes.push_back({BUMP_CODE, width});
  codes.push_back({END_OF_STREAM, 15});
  return codes;
}

struct DamagedCase {
  const char* name;
  Bytes stored;
  size_t plainBytesKept;  // how many plain bytes come out before decoding stops
};

TEST(DamagedInput, EndsAsDamagedWithoutOverrun) {
  const Bytes abc = {0x30, 0x98, 0x8C, 0x70, 0x00};
  const DamagedCase cases[] = {
      {"bump as first code", lzw_testing::PackCodes({{BUMP_CODE, 9}, {'a', 9}, {256, 9}}), 0},
      {"flush as first code", lzw_testing::PackCodes({{FLUSH_CODE, 9}, {'a', 9}, {256, 9}}), 0},
      {"dictionary code first", lzw_testing::PackCodes({{300, 9}, {256, 9}}), 0},
      {"code above nextCode", lzw_testing::PackCodes({{'a', 9}, {260, 9}, {256, 9}}), 1},
      {"non-literal first code after a flush",
       lzw_testing::PackCodes({{'a', 9}, {'b', 9}, {FLUSH_CODE, 9}, {259, 9}, {256, 9}}), 2},
      {"bump beyond 15 bits", lzw_testing::PackCodes(BumpsTo15ThenOneMore()), 1},
      {"dictionary defined past MAX_CODE", lzw_testing::PackCodes(WithEnd(Literals(32511))), 32511},
      {"cut before END_OF_STREAM", Bytes(abc.begin(), abc.end() - 1), 3},
      {"cut inside the first code", {0x80}, 0},
      {"no bytes at all", {}, 0},
  };
  for (const DamagedCase& test : cases) {
    SCOPED_TRACE(test.name);
    const lzw_testing::Expansion expansion = lzw_testing::Expand(test.stored);
    EXPECT_TRUE(expansion.damaged);
    EXPECT_NE(expansion.pumpResult, 0);
    EXPECT_EQ(expansion.plain.size(), test.plainBytesKept);
  }
}

TEST(DamagedInput, LimitsAcceptEveryWellFormedBoundary) {
  const struct {
    const char* name;
    Bytes stored;
    size_t plainBytes;
  } cases[] = {
      // Defines code 32767 with the last definition: the most a block can hold.
      {"dictionary full to MAX_CODE", lzw_testing::PackCodes(WithEnd(Literals(32510))), 32510},
      {"six bumps to 15 bits",
       lzw_testing::PackCodes({{'a', 9},
                               {BUMP_CODE, 9},
                               {BUMP_CODE, 10},
                               {BUMP_CODE, 11},
                               {BUMP_CODE, 12},
                               {BUMP_CODE, 13},
                               {BUMP_CODE, 14},
                               {'b', 15},
                               {END_OF_STREAM, 15}}),
       2},
      {"bytes after END_OF_STREAM are never read", {0x30, 0xC0, 0x00, 0xFF, 0xFF}, 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const lzw_testing::Expansion expansion = lzw_testing::Expand(test.stored);
    EXPECT_FALSE(expansion.damaged);
    EXPECT_EQ(expansion.pumpResult, 0);
    EXPECT_EQ(expansion.plain.size(), test.plainBytes);
  }
}

TEST(DamagedInput, TruncatedLargePayloadKeepsAPrefixOfThePlainData) {
  const Bytes plain = lzw_testing::TextLikeBytes(300000, 21);
  const Bytes stored = lzw_testing::Compress(plain);
  for (size_t keep : {stored.size() / 3, stored.size() - 1}) {
    const lzw_testing::Expansion expansion =
        lzw_testing::Expand(Bytes(stored.begin(), stored.begin() + static_cast<long>(keep)));
    EXPECT_TRUE(expansion.damaged);
    EXPECT_NE(expansion.pumpResult, 0);
    ASSERT_LE(expansion.plain.size(), plain.size());
    EXPECT_TRUE(std::equal(expansion.plain.begin(), expansion.plain.end(), plain.begin()));
  }
}

TEST(DamagedInput, FlippedBitsNeverOverrun) {
  const Bytes stored = lzw_testing::Compress(lzw_testing::TextLikeBytes(20000, 2));
  for (size_t position = 0; position < stored.size(); position += 37) {
    Bytes damaged = stored;
    damaged[position] ^= static_cast<uint8_t>(1u << (position % 8));
    const lzw_testing::Expansion expansion = lzw_testing::Expand(damaged);
    // A flip may still give a decodable stream; then the pump must call it a success.
    EXPECT_EQ(expansion.pumpResult != 0, expansion.damaged);
  }
}

TEST(DamagedInput, DecodeStringStopsAtTheTopOfTheStack) {
  LzwCodec codec;
  ASSERT_TRUE(codec.InitDecoder());
  // Code 300 is two bytes long (after a reset its parent is 0); from the last stack slot it would
  // run one past the end.
  codec.DecodeString(DICTIONARY_SIZE - 1, 300);
  EXPECT_TRUE(codec.DataDamaged());
}

TEST(DamagedInput, DecodeStringRejectsACodeOutsideTheDictionary) {
  LzwCodec codec;
  ASSERT_TRUE(codec.InitDecoder());
  codec.DecodeString(0, 40000);
  EXPECT_TRUE(codec.DataDamaged());
}

}  // namespace

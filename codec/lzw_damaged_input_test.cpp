// Damaged and cut-short payloads: decoding stops as at END_OF_STREAM, the report names the rule
// that was broken and the code's place, what was decoded before stays, and nothing is read or
// written outside the codec's buffers (these run under AddressSanitizer natively).

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/lzw_codec.h"
#include "codec/testing/codec_harness.h"

namespace codec {
namespace {

using testing::Bytes;
using testing::Codes;
using testing::Decode;
using testing::PackCodes;

Codes Literals(size_t count) {
  Codes codes;
  for (size_t index = 0; index < count; ++index) codes.push_back({'a' + index % 3, 9});
  return codes;
}

Codes WithEnd(Codes codes, int width = 9) {
  codes.push_back({END_OF_STREAM, width});
  return codes;
}

// Seven bumps from 9 bits, then END_OF_STREAM in the 16 bits the last bump would give: a decoder
// that allowed 16-bit codes would take this as a sound stream ending after one byte.
Codes BumpsTo16() {
  Codes codes = {{'a', 9}};
  for (int width = 9; width <= 15; ++width) codes.push_back({BUMP_CODE, width});
  codes.push_back({END_OF_STREAM, 16});
  return codes;
}

struct DamagedCase {
  const char* name;
  Bytes stored;
  size_t plainBytesKept;  // how many plain bytes come out before decoding stops
  DecodeStop stop;
  uint64_t bitOffset;  // of the code that broke the rule
};

TEST(DamagedInput, StopsWithTheBrokenRuleAndItsPlace) {
  const Bytes abc = {0x30, 0x98, 0x8C, 0x70, 0x00};
  const DamagedCase cases[] = {
      {"bump as first code", PackCodes({{BUMP_CODE, 9}, {'a', 9}, {256, 9}}), 0,
       DecodeStop::kBadFirstCode, 0},
      {"flush as first code", PackCodes({{FLUSH_CODE, 9}, {'a', 9}, {256, 9}}), 0,
       DecodeStop::kBadFirstCode, 0},
      {"dictionary code first", PackCodes({{300, 9}, {256, 9}}), 0, DecodeStop::kBadFirstCode, 0},
      {"code above nextCode", PackCodes({{'a', 9}, {260, 9}, {256, 9}}), 1,
       DecodeStop::kCodeAboveNext, 9},
      {"non-literal first code after a flush",
       PackCodes({{'a', 9}, {'b', 9}, {FLUSH_CODE, 9}, {259, 9}, {256, 9}}), 2,
       DecodeStop::kBadFirstCode, 27},
      {"bump beyond 15 bits", PackCodes(BumpsTo16()), 1, DecodeStop::kTooWide,
       9 + 9 + 10 + 11 + 12 + 13 + 14},
      {"dictionary defined past MAX_CODE", PackCodes(WithEnd(Literals(32511))), 32511,
       DecodeStop::kDictionaryFull, 32510u * 9},
      {"cut before END_OF_STREAM", Bytes(abc.begin(), abc.end() - 1), 3, DecodeStop::kInputEnded,
       27},
      {"cut inside the first code", {0x80}, 0, DecodeStop::kInputEnded, 0},
      {"no bytes at all", {}, 0, DecodeStop::kInputEnded, 0},
  };
  for (const DamagedCase& test : cases) {
    SCOPED_TRACE(test.name);
    const testing::Decoded decoded = Decode(test.stored);
    EXPECT_EQ(decoded.report.stop, test.stop);
    EXPECT_TRUE(decoded.report.Damaged());
    EXPECT_EQ(decoded.report.bitOffset, test.bitOffset);
    EXPECT_EQ(decoded.plain.size(), test.plainBytesKept);
  }
}

TEST(DamagedInput, LimitsAcceptEveryWellFormedBoundary) {
  const struct {
    const char* name;
    Bytes stored;
    size_t plainBytes;
  } cases[] = {
      // Defines code 32767 with the last definition: the most a block can hold.
      {"dictionary full to MAX_CODE", PackCodes(WithEnd(Literals(32510))), 32510},
      {"six bumps to 15 bits",
       PackCodes({{'a', 9},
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
    const testing::Decoded decoded = Decode(test.stored);
    EXPECT_EQ(decoded.report.stop, DecodeStop::kEndOfStream);
    EXPECT_EQ(decoded.plain.size(), test.plainBytes);
  }
}

TEST(DamagedInput, TruncatedLargePayloadKeepsAPrefixOfThePlainData) {
  const Bytes plain = testing::TextLikeBytes(300000, 21);
  const Bytes stored = testing::Encode(plain);
  for (size_t keep : {stored.size() / 3, stored.size() - 1}) {
    const testing::Decoded decoded =
        Decode(Bytes(stored.begin(), stored.begin() + static_cast<long>(keep)));
    EXPECT_EQ(decoded.report.stop, DecodeStop::kInputEnded);
    ASSERT_LE(decoded.plain.size(), plain.size());
    EXPECT_TRUE(std::equal(decoded.plain.begin(), decoded.plain.end(), plain.begin()));
  }
}

TEST(DamagedInput, FlippedBitsNeverOverrun) {
  const Bytes stored = testing::Encode(testing::TextLikeBytes(20000, 2));
  int damaged = 0;
  for (size_t position = 0; position < stored.size(); position += 37) {
    Bytes flipped = stored;
    flipped[position] ^= static_cast<uint8_t>(1u << (position % 8));
    const testing::Decoded decoded = Decode(flipped);
    // A flip may still give a decodable stream, which then ends at its END_OF_STREAM.
    EXPECT_NE(decoded.report.stop, DecodeStop::kDecoding);
    if (decoded.report.Damaged()) {
      ++damaged;
      EXPECT_LE(decoded.report.bitOffset, stored.size() * 8);
    }
  }
  EXPECT_GT(damaged, 0);
}

TEST(DamagedInput, DecodeStringStopsAtTheTopOfTheStack) {
  LzwCodec codec;
  ASSERT_TRUE(codec.InitDecoder());
  // Code 300 is two bytes long (after a reset its parent is 0); from the last stack slot it would
  // run one past the end.
  codec.DecodeString(DICTIONARY_SIZE - 1, 300);
  EXPECT_EQ(codec.Report().stop, DecodeStop::kStringTooLong);
}

TEST(DamagedInput, DecodeStringRejectsACodeOutsideTheDictionary) {
  LzwCodec codec;
  ASSERT_TRUE(codec.InitDecoder());
  codec.DecodeString(0, 40000);
  EXPECT_EQ(codec.Report().stop, DecodeStop::kStringTooLong);
}

}  // namespace
}  // namespace codec

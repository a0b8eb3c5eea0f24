// The codec over memory: the format's worked examples (docs/payload-format.md), round trips over
// every code width and several blocks, and the decoder's call-by-call behaviour.

#include "codec/lzw_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "codec/codec_memory.h"
#include "codec/testing/codec_harness.h"

namespace codec {
namespace {

using testing::Bytes;
using testing::CodeRecorder;
using testing::Decode;
using testing::Decoded;
using testing::Encode;
using testing::MemorySource;
using testing::PackCodes;
using testing::RandomBytes;
using testing::ScanCodes;
using testing::TextLikeBytes;

Bytes Text(const char* text) {
  return Bytes(text, text + std::char_traits<char>::length(text));
}

struct WorkedExample {
  const char* plain;
  Bytes stored;
};

TEST(LzwFormat, WorkedExamplesEncodeAndDecodeExactly) {
  const WorkedExample examples[] = {
      {"abc", {0x30, 0x98, 0x8C, 0x70, 0x00}},
      {"aaaa", {0x30, 0xC0, 0xCC, 0x30, 0x00}},
      {"a", {0x30, 0xC0, 0x00}},
      {"", {0x80, 0x00}},
  };
  for (const WorkedExample& example : examples) {
    SCOPED_TRACE(example.plain);
    EXPECT_EQ(Encode(Text(example.plain)), example.stored);
    const Decoded expansion = Decode(example.stored);
    EXPECT_EQ(expansion.plain, Text(example.plain));
    EXPECT_EQ(expansion.report.stop, DecodeStop::kEndOfStream);
  }
}

// Round trips whose code streams the independent scanner checks for the widths and blocks the
// test is about.
TEST(LzwFormat, RoundTripsCrossEveryWidthAndSeveralFlushes) {
  struct Case {
    const char* name;
    Bytes plain;
    int widest;
    int minimumFlushes;
  };
  const Case cases[] = {
      {"random, many blocks", RandomBytes(150000, 7), 15, 3},
      {"text-like", TextLikeBytes(600000, 3), 15, 1},
      {"one repeated byte", Bytes(100000, 0x41), 10, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes stored = Encode(test.plain);
    const testing::CodeScan scan = ScanCodes(stored);
    EXPECT_TRUE(scan.reachedEnd);
    EXPECT_EQ(scan.widestWidth, test.widest);
    EXPECT_GE(scan.flushes, test.minimumFlushes);
    const Decoded expansion = Decode(stored);
    EXPECT_EQ(expansion.report.stop, DecodeStop::kEndOfStream);
    EXPECT_TRUE(expansion.plain == test.plain);
  }
}

TEST(LzwFormat, EncoderWidensRightAfterEachLimitAndFlushesAtTheLastCode) {
  const testing::CodeScan scan = ScanCodes(Encode(RandomBytes(40000, 11)));
  // Every string code but the last is written together with the definition of the next
  // dictionary code, so counting them tells what was defined when each control code came.
  int defined = 258;
  int expectedWidth = 9;
  int bumps = 0;
  bool flushed = false;
  for (size_t index = 0; index < scan.codes.size() && !flushed; ++index) {
    const auto [code, width] = scan.codes[index];
    ASSERT_EQ(width, expectedWidth) << "code " << index;
    if (code == 257) {
      ASSERT_EQ(defined, (1 << expectedWidth) - 1) << "widened after defining " << defined;
      ++expectedWidth;
      ++bumps;
    } else if (code == 258) {
      EXPECT_EQ(defined, 32767);
      EXPECT_EQ(width, 15);
      ASSERT_LT(index + 1, scan.codes.size());
      EXPECT_EQ(scan.codes[index + 1].second, 9);  // the pending literal opens the new block
      EXPECT_LT(scan.codes[index + 1].first, 256);
      flushed = true;
    } else {
      ++defined;
    }
  }
  EXPECT_EQ(bumps, 6);
  EXPECT_TRUE(flushed);
}

TEST(LzwFormat, InputEndingJustAfterAWideningEndsInTheNewWidth) {
  const Bytes source = RandomBytes(2000, 5);
  bool found = false;
  for (size_t length = 200; length < source.size() && !found; ++length) {
    const Bytes plain(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(length));
    const Bytes stored = Encode(plain);
    const auto& codes = ScanCodes(stored).codes;
    if (codes.size() < 3 || codes[codes.size() - 3].first != 257) continue;
    found = true;
    EXPECT_EQ(codes[codes.size() - 3].second, 9);
    EXPECT_EQ(codes[codes.size() - 2].second, 10);  // the pending code
    EXPECT_EQ(codes.back(), (std::pair<uint16_t, int>{256, 10}));
    EXPECT_TRUE(Decode(stored).plain == plain);
  }
  EXPECT_TRUE(found);
}

TEST(LzwFormat, WriteBlockSizeDoesNotChangeTheOutput) {
  const Bytes plain = TextLikeBytes(20000, 9);
  const Bytes whole = Encode(plain, plain.size());
  for (size_t block : {1u, 7u, 2048u}) EXPECT_EQ(Encode(plain, block), whole);
}

// The encoder looks strings up in an index of its own when it can allocate one, and in the
// dictionary otherwise; the two must write the same bytes.
constexpr size_t kEncoderIndexSize = size_t{1} << 20;
int refusedIndexes = 0;
bool RefuseEncoderIndex(size_t size) {
  if (size != kEncoderIndexSize) return true;
  ++refusedIndexes;
  return false;
}

TEST(EncoderIndex, OutputIsTheSameWithAndWithoutIt) {
  Bytes mixed = TextLikeBytes(300000, 8);
  const Bytes noise = RandomBytes(200000, 12);
  mixed.insert(mixed.begin() + 100000, noise.begin(), noise.end());
  const struct {
    const char* name;
    Bytes plain;
    size_t writeBlock;
    int minimumFlushes;
  } cases[] = {
      {"random, many blocks", RandomBytes(1000000, 21), 4096, 25},
      {"text and noise", mixed, 4096, 3},
      {"one repeated byte", Bytes(300000, 0), 4096, 0},
      {"byte by byte", RandomBytes(80000, 22), 1, 2},
      {"all byte pairs",
       [] {
         Bytes pairs;
         for (int first = 0; first < 256; ++first) {
           for (int second = 0; second < 256; ++second) {
             pairs.push_back(static_cast<uint8_t>(first));
             pairs.push_back(static_cast<uint8_t>(second));
           }
         }
         return pairs;
       }(),
       4096, 2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes indexed = Encode(test.plain, test.writeBlock);
    refusedIndexes = 0;
    SetCodecAllocationGate(RefuseEncoderIndex);
    const Bytes probed = Encode(test.plain, test.writeBlock);
    SetCodecAllocationGate(nullptr);
    EXPECT_EQ(refusedIndexes, 1);
    EXPECT_TRUE(indexed == probed);
    const testing::CodeScan scan = ScanCodes(indexed);
    EXPECT_TRUE(scan.reachedEnd);
    EXPECT_GE(scan.flushes, test.minimumFlushes);
    EXPECT_TRUE(Decode(indexed).plain == test.plain);
  }
}

TEST(EncoderIndex, OneCallPerByteWritesWhatBulkEncodingWrites) {
  const Bytes plain = RandomBytes(120000, 23);
  for (const bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "with the index" : "without it");
    CodeRecorder single;
    CodeRecorder bulk;
    if (!withIndex) SetCodecAllocationGate(RefuseEncoderIndex);
    LzwCodec singleCodec;
    LzwCodec bulkCodec;
    ASSERT_TRUE(singleCodec.InitEncoder());
    ASSERT_TRUE(bulkCodec.InitEncoder());
    SetCodecAllocationGate(nullptr);
    for (const uint8_t byte : plain) singleCodec.EncodeByte(&single, byte);
    bulkCodec.EncodeBytes(&bulk, plain.data(), static_cast<int32_t>(plain.size()));
    singleCodec.EncodeByte(&single, END_OF_STREAM);
    bulkCodec.EncodeByte(&bulk, END_OF_STREAM);
    const std::pair<uint32_t, int32_t> flush{FLUSH_CODE, 15};
    EXPECT_GE(std::count(single.codes.begin(), single.codes.end(), flush), 3);
    EXPECT_TRUE(single.codes == bulk.codes);
  }
}

// The dictionary's own probe, used when the index cannot be allocated.
TEST(EncoderIndex, WithoutItTheDictionaryProbesFromTheHomeSlotDownward) {
  CodeRecorder stream;
  SetCodecAllocationGate(RefuseEncoderIndex);
  LzwCodec codec;
  ASSERT_TRUE(codec.InitEncoder());
  SetCodecAllocationGate(nullptr);
  // Defines (0, 0) in its home slot 0, (0, 0x80) elsewhere, and (0x80, 1), whose home slot is 0
  // as well: with a step of 1 from slot 0 it goes to slot 35022.
  for (const uint16_t value :
       {uint16_t{0x00}, uint16_t{0x00}, uint16_t{0x80}, uint16_t{0x01}, END_OF_STREAM}) {
    codec.EncodeByte(&stream, value);
  }
  EXPECT_EQ(codec.FindSlot(0, 0), 0);
  EXPECT_EQ(codec.FindSlot(0x80, 1), 35022);
  // A third string with home slot 0 belongs in the next free slot, 35021.
  EXPECT_EQ(codec.FindSlot(0x180, 3), 35021);
  EXPECT_EQ(stream.codes, (std::vector<std::pair<uint32_t, int32_t>>{
                              {0, 9}, {0, 9}, {0x80, 9}, {1, 9}, {END_OF_STREAM, 9}}));
}

// Drives a decoder by hand over the given bytes.
class DecoderCalls : public ::testing::Test {
 protected:
  void Load(const Bytes& bytes) {
    stored = bytes;
    source = std::make_unique<MemorySource>(stored);
    ASSERT_TRUE(codec.InitDecoder());
  }
  std::vector<uint16_t> Calls(size_t count) {
    std::vector<uint16_t> values;
    for (size_t index = 0; index < count; ++index) values.push_back(codec.DecodeByte(source.get()));
    return values;
  }

  Bytes stored;
  std::unique_ptr<MemorySource> source;
  LzwCodec codec;
};

TEST_F(DecoderCalls, OneValuePerCallAndEndOfStreamAtTheEnd) {
  Load({0x30, 0xC0, 0xCC, 0x30, 0x00});  // aaaa: 97, 259, 97, 256
  EXPECT_EQ(Calls(5), (std::vector<uint16_t>{0x61, 0x61, 0x61, 0x61, END_OF_STREAM}));
  EXPECT_EQ(codec.Report().stop, DecodeStop::kEndOfStream);
}

TEST_F(DecoderCalls, EndOfStreamAloneProducesNoByte) {
  Load({0x80, 0x00});
  EXPECT_EQ(Calls(1), (std::vector<uint16_t>{END_OF_STREAM}));
}

TEST_F(DecoderCalls, FlushStartsANewDictionaryAt259) {
  // a b FLUSH c d 259 END: after the flush, 259 is "cd", not the "ab" of the first block.
  Load(PackCodes({{'a', 9}, {'b', 9}, {258, 9}, {'c', 9}, {'d', 9}, {259, 9}, {256, 9}}));
  EXPECT_EQ(Calls(7), (std::vector<uint16_t>{'a', 'b', 'c', 'd', 'c', 'd', END_OF_STREAM}));
  EXPECT_EQ(codec.Report().stop, DecodeStop::kEndOfStream);
}

TEST_F(DecoderCalls, BumpWidensTheCodesThatFollowWithinTheSameCall) {
  Load(PackCodes({{'x', 9}, {257, 9}, {'y', 10}, {259, 10}, {256, 10}}));
  EXPECT_EQ(Calls(5), (std::vector<uint16_t>{'x', 'y', 'x', 'y', END_OF_STREAM}));
}

// Bulk decoding copies strings from the recent output; any read size, with or without that
// history (its allocation may fail), must give the same bytes as one call per byte.
TEST(BulkDecoding, AnyReadSizeGivesTheSameBytes) {
  Bytes plain = TextLikeBytes(700000, 4);
  const Bytes run(70000, 'z');  // long strings and codes met while being defined
  plain.insert(plain.begin() + 1000, run.begin(), run.end());
  const Bytes stored = Encode(plain);
  const struct {
    const char* name;
    std::vector<int32_t> lengths;
    bool withHistory;
  } cases[] = {
      {"one byte", {1}, true},
      {"odd sizes", {13, 97, 1, 2048, 5}, true},
      {"larger than the history window", {300000}, true},
      {"without history", {13, 4096}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    if (!test.withHistory) SetCodecAllocationGate([](size_t size) { return size != (1u << 18); });
    MemorySource source(stored);
    LzwCodec codec;
    ASSERT_TRUE(codec.InitDecoder());
    SetCodecAllocationGate(nullptr);
    Bytes decoded(plain.size() + 300000);
    bool ended = false;
    size_t total = 0;
    for (size_t call = 0; !ended; ++call) {
      const int32_t length = test.lengths[call % test.lengths.size()];
      total +=
          static_cast<size_t>(codec.DecodeBytes(&source, decoded.data() + total, length, &ended));
      ASSERT_LE(total, plain.size());
    }
    decoded.resize(total);
    EXPECT_TRUE(decoded == plain);
    EXPECT_EQ(codec.Report().stop, DecodeStop::kEndOfStream);
  }
}

}  // namespace
}  // namespace codec

// The bit writer and reader: packing, the 512-byte blocks, flushing and the end of the input.

#include <gtest/gtest.h>

#include "codec/testing/codec_harness.h"
#include "platform/memory_file_system.h"
#include "stream/testing/stream_probe.h"
#include "stream/testing/stream_round_trip.h"

namespace stream {
namespace {

using testing::StreamProbe;

using testing::Bytes;
using Operation = platform::MemoryFileSystem::Operation;

// Each test writes to "out" with the codec attached for writing. Output reads the file straight
// from the memory file system.
class BitWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(stream.Create(u"out"), 0);
    ASSERT_NE(stream.AttachCodec(true), 0);
  }
  const Bytes& Output() { return *files.FileContents(u"out"); }

  platform::MemoryFileSystem files;
  StreamProbe stream{files};
};

TEST_F(BitWriter, PacksCodesMostSignificantBitFirst) {
  const struct {
    uint32_t code;
    int bits;
    Bytes flushed;
  } cases[] = {
      {256, 9, {0x80, 0x00}},    // a 1 and eight 0 bits
      {0x3FF, 9, {0xFF, 0x80}},  // bits above the width are ignored
      {0xABCDEF12, 32, {0xAB, 0xCD, 0xEF, 0x12}},
      {1, 1, {0x80}},
  };
  for (const auto& test : cases) {
    // Each case gets its own file system, so outputs from different cases never mix.
    platform::MemoryFileSystem caseFiles;
    StreamProbe writer(caseFiles);
    writer.Create(u"out");
    writer.AttachCodec(true);
    EXPECT_NE(writer.WriteBits(test.code, test.bits), 0);
    EXPECT_NE(writer.FlushBits(), 0);
    EXPECT_EQ(*caseFiles.FileContents(u"out"), test.flushed) << test.code << "/" << test.bits;
  }
}

// The 36 bits 001100001 001100010 001100011 100000000 make four whole bytes: 0x30, 0x98, 0x8C and
// 0x70. Four zero bits remain, so the rack is 0 and the mask has moved from 0x80 past four
// positions to 0x08. The four bytes wait in the block buffer, and the flush adds 0x00 for the
// partial byte.
TEST_F(BitWriter, WorkedExampleLeavesThePartialByteForTheFlush) {
  for (uint32_t code : {97u, 98u, 99u, 256u}) stream.WriteBits(code, 9);
  EXPECT_EQ(stream.Buffered(), 4);
  EXPECT_EQ(stream.Rack(), 0);
  EXPECT_EQ(stream.Mask(), 0x08);
  EXPECT_TRUE(Output().empty());
  EXPECT_NE(stream.FlushBits(), 0);
  EXPECT_EQ(Output(), (Bytes{0x30, 0x98, 0x8C, 0x70, 0x00}));
}

// The block is written by the very call that completes its 512th byte, and the buffer count then
// returns to 0.
TEST_F(BitWriter, WritesExactlyWhenThe512thByteCompletes) {
  for (int byte = 0; byte < 511; ++byte) stream.WriteBits(byte & 0xFF, 8);
  EXPECT_EQ(files.CallCount(Operation::kWrite), 0u);
  EXPECT_EQ(stream.Buffered(), 511);
  stream.WriteBits(0x5A, 8);
  EXPECT_EQ(files.CallCount(Operation::kWrite), 1u);
  EXPECT_EQ(Output().size(), 512u);
  EXPECT_EQ(stream.Buffered(), 0);
}

TEST_F(BitWriter, FlushWritesOnlyWhatIsThere) {
  // With nothing buffered the flush succeeds and writes nothing.
  EXPECT_NE(stream.FlushBits(), 0);  // nothing written yet
  EXPECT_EQ(files.CallCount(Operation::kWrite), 0u);
  for (int code = 0; code < 4; ++code) stream.WriteBits(code, 9);  // 36 bits
  stream.FlushBits();
  EXPECT_EQ(Output().size(), 5u);

  platform::MemoryFileSystem otherFiles;
  StreamProbe other(otherFiles);
  other.Create(u"out");
  other.AttachCodec(true);
  // 40 bits fill exactly five bytes, so the flush adds no padding byte; the 36 bits above needed a
  // fifth, partial byte.
  for (int code = 0; code < 4; ++code) other.WriteBits(code, 10);  // 40 bits: 5 whole bytes
  other.FlushBits();
  EXPECT_EQ(otherFiles.FileContents(u"out")->size(), 5u);
}

TEST_F(BitWriter, FlushThenCloseWritesThePartialByteOnce) {
  stream.WriteBits(0x1FF, 9);
  EXPECT_NE(stream.FlushBits(), 0);
  // 0x1FF in 9 bits gives 0xFF and then a single 1 bit, which is padded to 0x80.
  EXPECT_EQ(stream.Close(), 0);  // Close flushes again: nothing is left to write
  EXPECT_EQ(Output(), (Bytes{0xFF, 0x80}));
}

TEST_F(BitWriter, FlushWithoutAnEncoderWritesNothing) {
  StreamProbe plain(files);
  plain.Create(u"plain");
  EXPECT_NE(plain.FlushBits(), 0);
  EXPECT_EQ(files.CallCount(Operation::kWrite), 0u);
}

TEST_F(BitWriter, FailedBlockWriteIsReportedAndWritingGoesOn) {
  // The first block write fails. The last WriteBits of that block returns 0, the buffered block is
  // dropped, and later writes and the flush still work.
  files.FailOperation(Operation::kWrite, u"out", 0, 1);
  uint8_t lastResult = 1;
  for (int byte = 0; byte < 512; ++byte) lastResult = stream.WriteBits(byte & 0xFF, 8);
  EXPECT_EQ(lastResult, 0);
  EXPECT_EQ(stream.Buffered(), 0);  // the block is dropped
  EXPECT_NE(stream.WriteBits(0x12, 8), 0);
  EXPECT_NE(stream.FlushBits(), 0);
  EXPECT_EQ(Output(), Bytes{0x12});
}

// The chunked reader and writer against the one-bit-at-a-time packer of the test support.
TEST(BitRoundTrip, AnyWidthsReadBackAsWritten) {
  std::vector<std::pair<uint32_t, int>> codes;
  const Bytes noise = codec::testing::RandomBytes(4000, 99);
  for (size_t index = 0; index + 3 < noise.size(); index += 4) {
    const int width = 1 + noise[index] % 32;
    const uint32_t value = (uint32_t{noise[index + 1]} << 16) | (uint32_t{noise[index + 2]} << 8) |
                           noise[index + 3] | (uint32_t{noise[index]} << 24);
    // Each width runs from 1 to 32, and the value is masked to that width. Width 32 is kept whole
    // because 1u << 32 is undefined.
    codes.push_back({width == 32 ? value : value & ((1u << width) - 1), width});
  }
  platform::MemoryFileSystem files;
  StreamProbe writer(files);
  writer.Create(u"bits");
  writer.AttachCodec(true);
  for (const auto& [code, width] : codes) writer.WriteBits(code, width);
  writer.FlushBits();
  writer.Close();
  ASSERT_EQ(*files.FileContents(u"bits"), codec::testing::PackCodes(codes));

  StreamProbe reader(files);
  reader.Open(u"bits", u"", nullptr);
  reader.AttachCodec(false);
  for (const auto& [code, width] : codes) ASSERT_EQ(reader.ReadBits(width), code);
  // Reading back exactly what was written does not exhaust the input.
  EXPECT_FALSE(reader.InputExhausted());
  reader.DetachCodec(false);
  reader.Close();
}

class BitReader : public ::testing::Test {
 protected:
  void Load(const Bytes& bytes) {
    files.AddFile(u"in", bytes);
    ASSERT_EQ(stream.Open(u"in", u"", nullptr), 0);
    ASSERT_NE(stream.AttachCodec(false), 0);
  }
  size_t BytesFetched() const { return files.CallCount(Operation::kRead); }

  platform::MemoryFileSystem files;
  StreamProbe stream{files};
};

// The bytes are 00100110 10010110 10010010. The first 9 bits, 001001101, give 77; reading them
// needed two bytes and left the mask at 0x40. The next 9 bits, 001011010, give 90, which fetches
// the third byte and moves the mask to 0x20.
TEST_F(BitReader, WorkedExampleFetchesLazily) {
  Load({0x26, 0x96, 0x92});
  EXPECT_EQ(stream.ReadBits(9), 77u);
  EXPECT_EQ(BytesFetched(), 2u);
  EXPECT_EQ(stream.Mask(), 0x40);
  EXPECT_EQ(stream.ReadBits(9), 90u);
  EXPECT_EQ(BytesFetched(), 3u);
  EXPECT_EQ(stream.Mask(), 0x20);
  EXPECT_FALSE(stream.InputExhausted());
}

// Only a read past the end sets the exhausted flag, and that read returns the last byte again.
TEST_F(BitReader, PastTheEndRepeatsTheLastByteAndSaysSo) {
  Load({0xA5});
  EXPECT_EQ(stream.ReadBits(8), 0xA5u);
  EXPECT_FALSE(stream.InputExhausted());
  EXPECT_EQ(stream.ReadBits(8), 0xA5u);
  EXPECT_TRUE(stream.InputExhausted());
}

// An empty file reads as zero bits and is marked exhausted at once.
TEST_F(BitReader, OverAnEmptyFileGivesZeroBits) {
  Load({});
  EXPECT_EQ(stream.ReadBits(9), 0u);
  EXPECT_TRUE(stream.InputExhausted());
}

}  // namespace
}  // namespace stream

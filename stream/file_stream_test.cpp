// FileStream over the in-memory file system: byte operations, codec attachment and the
// decoding read loop.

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

class FileStreamTest : public ::testing::Test {
 protected:
  platform::MemoryFileSystem files;
  StreamProbe stream{files};
};

// Read returns before it touches count. Close has no handle and so makes no close call.
TEST_F(FileStreamTest, NewStreamIsClosed) {
  EXPECT_FALSE(stream.IsOpen());
  uint8_t buffer[4];
  int32_t count = 1234;
  EXPECT_NE(stream.Read(buffer, sizeof buffer, &count), 0);
  EXPECT_EQ(count, 1234);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(files.CallCount(Operation::kClose), 0u);
}

// Open asks for read-write access, so a read-only file fails just as a missing one does.
TEST_F(FileStreamTest, OpenFailsOnMissingOrReadOnlyFiles) {
  files.AddFile(u"locked", {1, 2}, /*readOnly=*/true);
  for (const WideChar* name : {u"missing", u"locked"}) {
    StreamProbe probe(files);
    EXPECT_NE(probe.Open(name, u"", nullptr), 0);
    EXPECT_EQ(probe.Handle(), platform::kInvalidFileHandle);
  }
}

TEST_F(FileStreamTest, CreateEmptiesAnExistingFile) {
  files.AddFile(u"old", {1, 2, 3});
  ASSERT_EQ(stream.Create(u"old"), 0);
  EXPECT_TRUE(files.FileContents(u"old")->empty());
  EXPECT_EQ(stream.Write("xy", 2), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(*files.FileContents(u"old"), (Bytes{'x', 'y'}));
}

TEST_F(FileStreamTest, PlainWriteReportsFailureAndRefusesNegativeLengths) {
  ASSERT_EQ(stream.Create(u"out"), 0);
  EXPECT_EQ(stream.Write("", 0), 0);
  // Only a negative length is refused before the file system is called.
  EXPECT_EQ(files.CallCount(Operation::kWrite), 1u);  // a write of length 0 is still made
  EXPECT_NE(stream.Write("abc", -1), 0);
  files.FailOperation(Operation::kWrite);
  EXPECT_NE(stream.Write("abc", 3), 0);
}

TEST_F(FileStreamTest, CloseGivesUpTheHandleOnce) {
  ASSERT_EQ(stream.Create(u"out"), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_FALSE(stream.IsOpen());
  // The handle was given up by the first Close, so the second one returns 0 without a close call.
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(files.CallCount(Operation::kClose), 1u);
  files.FailOperation(Operation::kClose);
  StreamProbe failing(files);
  failing.Create(u"other");
  EXPECT_NE(failing.Close(), 0);
}

TEST_F(FileStreamTest, EncoderWritesTheWorkedExample) {
  ASSERT_EQ(stream.Create(u"abc.lzw"), 0);
  ASSERT_NE(stream.AttachCodec(true), 0);
  EXPECT_EQ(stream.Write("", 0), 0);  // encodes nothing
  EXPECT_EQ(stream.Write("abc", 3), 0);
  // Detaching with finish writes END_OF_STREAM and then the partial byte; without it the file
  // would lack its last codes.
  stream.DetachCodec(true);
  EXPECT_FALSE(stream.HasCodec());
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(*files.FileContents(u"abc.lzw"), (Bytes{0x30, 0x98, 0x8C, 0x70, 0x00}));
}

TEST_F(FileStreamTest, DetachWithoutACodecChangesNothing) {
  files.AddFile(u"in", {0xFF, 0x00});
  stream.Open(u"in", u"", nullptr);
  stream.AttachCodec(false);
  stream.ReadBits(3);  // leaves bitRack 0xFF, bitMask 0x10
  stream.DetachCodec(false);
  // Detaching reset bitMask to 0x80, so this fetches the second byte, 0x00, leaving bitRack 0x00
  // and bitMask 0x10. The second DetachCodec returns early and keeps them.
  stream.ReadBits(3);  // a plain-mode read of bits, after which nothing is attached
  const uint8_t rack = stream.Rack();
  const uint8_t mask = stream.Mask();
  stream.DetachCodec(false);
  EXPECT_EQ(stream.Rack(), rack);
  EXPECT_EQ(stream.Mask(), mask);
}

TEST_F(FileStreamTest, DecodingReadsDeliverBlocksThenNothing) {
  const Bytes plain = codec::testing::TextLikeBytes(5000, 8);
  files.AddFile(u"in", testing::Compress(plain));
  ASSERT_EQ(stream.Open(u"in", u"", nullptr), 0);
  ASSERT_NE(stream.AttachCodec(false), 0);
  Bytes decoded;
  std::vector<int32_t> counts;
  uint8_t block[2048];
  for (int read = 0; read < 5; ++read) {
    int32_t count = -1;
    EXPECT_EQ(stream.Read(block, sizeof block, &count), 0);
    counts.push_back(count);
    decoded.insert(decoded.end(), block, block + count);
  }
  // 5000 is 2048 + 2048 + 904. Once the decoder has ended, endOfData makes each later Read deliver
  // 0.
  EXPECT_EQ(counts, (std::vector<int32_t>{2048, 2048, 904, 0, 0}));
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_FALSE(stream.DataDamaged());
  EXPECT_TRUE(decoded == plain);
  stream.DetachCodec(false);
  EXPECT_EQ(stream.Close(), 0);
}

TEST_F(FileStreamTest, CutShortFileIsDamagedNotEndless) {
  Bytes stored = testing::Compress(codec::testing::TextLikeBytes(5000, 8));
  stored.resize(stored.size() / 2);
  files.AddFile(u"in", stored);
  stream.Open(u"in", u"", nullptr);
  stream.AttachCodec(false);
  uint8_t block[2048];
  int32_t total = 0;
  int32_t count = 0;
  do {
    stream.Read(block, sizeof block, &count);
    total += count;
  } while (count != 0 && total < 1000000);
  EXPECT_LT(total, 5000);
  EXPECT_TRUE(stream.DataDamaged());
  stream.DetachCodec(false);
  // DetachCodec copies the decoder's report into decodeResult before deleting the codec.
  EXPECT_TRUE(stream.DataDamaged());  // still known once the codec is gone
}

TEST_F(FileStreamTest, CloseWithADecoderAttachedLeavesTheSourceAlone) {
  // The first bytes of a payload; after one 9-bit code the reader is inside the second byte, so
  // bitRack holds input that a flush would write back into the file.
  const Bytes stored = {0x26, 0x96, 0x92};
  files.AddFile(u"in", stored);
  ASSERT_EQ(stream.Open(u"in", u"", nullptr), 0);
  ASSERT_NE(stream.AttachCodec(false), 0);
  // The bits 0x26 = 00100110, then the top bit of 0x96, give 001001101 = 77; bitMask is then 0x40.
  EXPECT_EQ(stream.ReadBits(9), 77u);
  ASSERT_NE(stream.Mask(), 0x80);
  // With a decoder attached, FlushBits reports success without writing, and Close's flush writes
  // nothing either.
  EXPECT_NE(stream.FlushBits(), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(files.CallCount(Operation::kWrite), 0u);
  EXPECT_EQ(*files.FileContents(u"in"), stored);
}

TEST_F(FileStreamTest, SeekPassesThroughToTheFile) {
  files.AddFile(u"in", {1, 2, 3, 4});
  stream.Open(u"in", u"", nullptr);
  // One byte back from the end of a four-byte file is position 3, which holds the byte 4.
  EXPECT_EQ(stream.Seek(-1, platform::kSeekEnd), 3u);
  uint8_t byte = 0;
  int32_t count = 0;
  stream.Read(&byte, 1, &count);
  EXPECT_EQ(byte, 4);
  EXPECT_EQ(stream.Seek(-10, platform::kSeekBegin), platform::kInvalidSetFilePointer);
  stream.Close();
}

}  // namespace
}  // namespace stream

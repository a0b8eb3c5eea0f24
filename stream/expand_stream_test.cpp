// The expansion pump: blocks, the results, and the decoder's lifetime.

#include "stream/expand_stream.h"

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

class ExpandStreamTest : public ::testing::Test {
 protected:
  void Prepare(const Bytes& plain) {
    files.AddResource(platform::OwnModule(), u"SETUP", u"COMPRESSED", testing::Compress(plain));
    ASSERT_EQ(source.Open(u"RSC://SETUP", u"COMPRESSED", nullptr), 0);
    ASSERT_EQ(destination.Create(u"setup.exe"), 0);
  }
  const Bytes& Written() { return *files.FileContents(u"setup.exe"); }

  platform::MemoryFileSystem files;
  StreamProbe source{files};
  StreamProbe destination{files};
};

// 180224 is 88 * 2048, so the pump makes 88 writes of full blocks. The read that then delivers 0
// bytes ends the loop without a write.
TEST_F(ExpandStreamTest, WholeBlocksThenOneEmptyRead) {
  Bytes plain = codec::testing::TextLikeBytes(180224, 12);
  plain[0] = 'M';
  plain[1] = 'Z';
  Prepare(plain);
  EXPECT_EQ(ExpandStream(&destination, &source), 0);
  EXPECT_EQ(files.CallCount(Operation::kWrite), 88u);
  EXPECT_TRUE(Written() == plain);
  EXPECT_FALSE(source.HasCodec());
  EXPECT_TRUE(source.IsOpen());  // the caller closes both
  EXPECT_TRUE(destination.IsOpen());
}

TEST_F(ExpandStreamTest, FailedWriteEndsThePumpAfterThatBlock) {
  Prepare(codec::testing::TextLikeBytes(10000, 3));
  files.FailOperation(Operation::kWrite, u"setup.exe");
  EXPECT_NE(ExpandStream(&destination, &source), 0);
  // The first block's write fails, so no second block is read or written.
  EXPECT_EQ(files.CallCount(Operation::kWrite), 1u);
  EXPECT_FALSE(source.HasCodec());
}

// Attaching a decoder does not need an open file. It is Read on the closed source that fails, and
// the codec is still detached.
TEST_F(ExpandStreamTest, SourceThatIsNotOpenIsAFailure) {
  StreamProbe closed(files);
  ASSERT_EQ(destination.Create(u"setup.exe"), 0);
  EXPECT_NE(ExpandStream(&destination, &closed), 0);
  EXPECT_FALSE(closed.HasCodec());
}

// The first decoding Read delivers 0 bytes, so the destination is never written.
TEST_F(ExpandStreamTest, EmptyPayloadWritesNothing) {
  Prepare({});
  EXPECT_EQ(ExpandStream(&destination, &source), 0);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(files.CallCount(Operation::kWrite), 0u);
}

}  // namespace
}  // namespace stream

// ResourceStream over the in-memory file system: which names are resources, raw and decoding
// reads in memory, and closing.

#include <gtest/gtest.h>

#include "codec/testing/codec_harness.h"
#include "platform/memory_file_system.h"
#include "stream/testing/stream_probe.h"
#include "stream/testing/stream_round_trip.h"

namespace stream {
namespace {

using testing::StreamProbe;

using testing::Bytes;

// Each test gets its own memory file system holding resources and files whose names differ only in
// prefix, case or module.
class ResourceStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each source holds a different byte value, so the first byte read shows which one was opened.
    files.AddResource(platform::OwnModule(), u"PAYLOAD", u"COMPRESSED", Bytes(5000, 0x11));
    files.AddResource(&otherModule, u"PAYLOAD", u"COMPRESSED", Bytes(7, 0x22));
    files.AddResource(&otherModule, u"rsc://PAYLOAD", u"COMPRESSED", Bytes(3, 0x33));
    files.AddFile(u"RSC:/PAYLOAD", Bytes(2, 0x44));
    files.AddFile(u"rsc://PAYLOAD", Bytes(2, 0x55));
  }

  platform::MemoryFileSystem files;
  // Only its address is used, as a module handle distinct from the program's own module.
  int otherModule = 0;
};

TEST_F(ResourceStreamTest, NameAndModuleChooseWhatIsOpened) {
  const struct {
    const char* name;
    const WideChar* path;
    bool withModule;
    bool resourceMode;
    uint8_t firstByte;
  } cases[] = {
      {"own module by prefix", u"RSC://PAYLOAD", false, true, 0x11},
      {"prefix wins over a given module", u"RSC://PAYLOAD", true, true, 0x11},
      {"given module, whole name", u"PAYLOAD", true, true, 0x22},
      {"five characters of the prefix are a file", u"RSC:/PAYLOAD", false, false, 0x44},
      // Paths compare without case in the memory file system, so the file is found too.
      {"lower-case prefix is a file", u"rsc://PAYLOAD", false, false, 0x55},
      {"lower-case prefix with a module is a resource name", u"rsc://PAYLOAD", true, true, 0x33},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    StreamProbe stream(files);
    // A null module means the program's own module unless the name is a plain file path.
    ASSERT_EQ(stream.Open(test.path, u"COMPRESSED", test.withModule ? &otherModule : nullptr), 0);
    EXPECT_EQ(stream.InResource(), test.resourceMode);
    if (test.resourceMode) {
      // In resource mode the stream reports kResourceFileHandle instead of a file system handle.
      EXPECT_EQ(stream.Handle(), kResourceFileHandle);
    }
    uint8_t byte = 0;
    int32_t count = 0;
    EXPECT_EQ(stream.Read(&byte, 1, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(byte, test.firstByte);
    EXPECT_EQ(stream.Close(), 0);
  }
}

TEST_F(ResourceStreamTest, OpenOnTheOwnModuleSetsUpResourceMode) {
  StreamProbe stream(files);
  ASSERT_EQ(stream.Open(u"RSC://PAYLOAD", u"COMPRESSED", nullptr), 0);
  EXPECT_EQ(stream.ResourceSize(), 5000u);
  EXPECT_EQ(stream.ReadPosition(), 0);
  EXPECT_TRUE(stream.IsOpen());
}

TEST_F(ResourceStreamTest, MissingResourceLeavesTheStreamClosed) {
  const struct {
    const char* name;
    const WideChar* path;
    const WideChar* type;
  } cases[] = {
      {"unknown name", u"RSC://NOTHERE", u"COMPRESSED"},
      {"wrong type", u"RSC://PAYLOAD", u"PLAIN"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    StreamProbe stream(files);
    // Open fails when either the name or the type does not match.
    EXPECT_NE(stream.Open(test.path, test.type, nullptr), 0);
    EXPECT_EQ(stream.Handle(), platform::kInvalidFileHandle);
    EXPECT_FALSE(stream.InResource());
    uint8_t byte = 0;
    int32_t count = 99;
    // A failed read leaves count as it was, here 99.
    EXPECT_NE(stream.Read(&byte, 1, &count), 0);
    EXPECT_EQ(count, 99);
  }
}

TEST_F(ResourceStreamTest, RawReadsNeverPassTheEnd) {
  StreamProbe stream(files);
  ASSERT_EQ(stream.Open(u"RSC://PAYLOAD", u"COMPRESSED", nullptr), 0);
  uint8_t block[2048];
  std::vector<std::pair<uint8_t, int32_t>> reads;
  for (int read = 0; read < 4; ++read) {
    int32_t count = -1;
    const uint8_t result = stream.Read(block, sizeof block, &count);
    reads.push_back({result, count});
  }
  // The 5000-byte resource in 2048-byte reads gives 2048, 2048, then the remaining 904; the fourth
  // read returns 1 with count 0.
  EXPECT_EQ(reads,
            (std::vector<std::pair<uint8_t, int32_t>>{{0, 2048}, {0, 2048}, {0, 904}, {1, 0}}));
}

TEST_F(ResourceStreamTest, CloseInResourceModeTwice) {
  StreamProbe stream(files);
  ASSERT_EQ(stream.Open(u"RSC://PAYLOAD", u"COMPRESSED", nullptr), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_FALSE(stream.InResource());
  EXPECT_EQ(stream.Close(), 0);
  // Closing in resource mode returns 0 twice and never asks the file system to close a handle.
  EXPECT_EQ(files.CallCount(platform::MemoryFileSystem::Operation::kClose), 0u);
}

TEST_F(ResourceStreamTest, CreateAfterwardsWorksInFileMode) {
  StreamProbe stream(files);
  // A fresh probe that creates a file stays out of resource mode and writes through the file
  // system.
  ASSERT_EQ(stream.Create(u"out.bin"), 0);
  EXPECT_FALSE(stream.InResource());
  EXPECT_EQ(stream.Write("z", 1), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(*files.FileContents(u"out.bin"), Bytes{'z'});
}

TEST_F(ResourceStreamTest, DecodesFromMemoryAndStopsAtTheEndOfTheResource) {
  const Bytes plain = codec::testing::TextLikeBytes(10000, 6);
  Bytes stored = testing::Compress(plain);
  files.AddResource(platform::OwnModule(), u"TEXT", u"COMPRESSED", stored);
  stored.pop_back();
  // CUT holds the same stored bytes as TEXT without the last one.
  files.AddResource(platform::OwnModule(), u"CUT", u"COMPRESSED", stored);
  for (const WideChar* name : {u"RSC://TEXT", u"RSC://CUT"}) {
    StreamProbe stream(files);
    ASSERT_EQ(stream.Open(name, u"COMPRESSED", nullptr), 0);
    ASSERT_NE(stream.AttachCodec(false), 0);
    // The extra 100 bytes leave room for the read that ends the loop after all plain bytes are in.
    Bytes decoded(plain.size() + 100);
    int32_t total = 0;
    int32_t count = 0;
    do {
      EXPECT_EQ(stream.Read(decoded.data() + total, 100, &count), 0);
      total += count;
    } while (count != 0);
    decoded.resize(static_cast<size_t>(total));
    const bool cut = name[6] == u'C';
    EXPECT_EQ(stream.DataDamaged(), cut);
    if (!cut) {
      EXPECT_TRUE(decoded == plain);
    }
    // Decoding from memory never moves the read position past the resource's size, even on the cut
    // input.
    EXPECT_LE(stream.ReadPosition(), static_cast<int32_t>(stream.ResourceSize()));
    stream.DetachCodec(false);
    stream.Close();
  }
}

}  // namespace
}  // namespace stream

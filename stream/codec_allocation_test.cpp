// Allocation failures of the codec: the notices with their labels and sizes, shown once per
// process, the stream left in plain byte mode, and nothing leaked (LeakSanitizer natively).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/codec_memory.h"
#include "codec/lzw_codec.h"
#include "platform/alloc_notice.h"
#include "platform/memory_file_system.h"
#include "stream/expand_stream.h"
#include "stream/file_stream.h"

namespace stream {
namespace {

// The single allocation size that the gate refuses for the current case.
size_t failingSize = 0;
std::vector<std::u16string> notices;

// The codec's allocation gate lets every allocation through except one of exactly failingSize
// bytes.
bool FailOneSize(size_t size) {
  return size != failingSize;
}
// Collects the notice texts here instead of showing them.
void RecordNotice(const WideChar* text) {
  notices.emplace_back(text);
}

class CodecAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    notices.clear();
    platform::RedirectAllocNotice(RecordNotice);
    codec::SetCodecAllocationGate(FailOneSize);
    // These are the same five bytes that the encoder writes for "abc"; with no codec attached they
    // are read back unchanged.
    files.AddFile(u"stored", {0x30, 0x98, 0x8C, 0x70, 0x00});
  }
  void TearDown() override {
    // Both hooks are removed, so later tests allocate and show notices normally.
    codec::SetCodecAllocationGate(nullptr);
    platform::RedirectAllocNotice(nullptr);
  }

  platform::MemoryFileSystem files;
};

// Each case refuses one block. A refused codec object shows no notice. The two dictionaries have
// the same size but carry different labels for decoding and encoding.
TEST_F(CodecAllocation, FailedAttachShowsTheNoticeOfTheFailedBlock) {
  const struct {
    const char* name;
    size_t failing;
    bool encode;
    std::u16string notice;  // empty: none
  } cases[] = {
      {"codec object", sizeof(codec::LzwCodec), false, u""},
      {"decoder dictionary", 210138, false, u"X002 Alloc Failed: 210138"},
      {"decode stack", 35023, false, u"X003 Alloc Failed: 35023"},
      {"encoder dictionary", 210138, true, u"X001 Alloc Failed: 210138"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    notices.clear();
    // Redirected again for each case; the next test shows that otherwise only the first failure of
    // the process would be recorded.
    platform::RedirectAllocNotice(RecordNotice);
    failingSize = test.failing;
    FileStream stream(files);
    ASSERT_EQ(stream.Open(u"stored", u"", nullptr), 0);
    // AttachCodec returns 0 when the codec could not be made ready.
    EXPECT_EQ(stream.AttachCodec(test.encode), 0);
    EXPECT_EQ(notices, test.notice.empty() ? std::vector<std::u16string>{}
                                           : std::vector<std::u16string>{test.notice});
    // Plain byte mode: the stored bytes come back unchanged.
    uint8_t buffer[16] = {};
    int32_t count = -1;
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(buffer[0], 0x30);
    stream.Close();
  }
}

// Two decode-stack failures and then an encoder-dictionary failure record one notice in all.
// AttachCodec fails on an encoder that was never opened too.
TEST_F(CodecAllocation, OnlyTheFirstFailureOfTheProcessIsShown) {
  failingSize = 35023;
  for (int attempt = 0; attempt < 2; ++attempt) {
    FileStream stream(files);
    stream.Open(u"stored", u"", nullptr);
    EXPECT_EQ(stream.AttachCodec(false), 0);
    stream.Close();
  }
  failingSize = 210138;
  FileStream encoder(files);
  EXPECT_EQ(encoder.AttachCodec(true), 0);
  EXPECT_EQ(notices, std::vector<std::u16string>{u"X003 Alloc Failed: 35023"});
}

TEST_F(CodecAllocation, ExpandStreamFailsInsteadOfCopyingTheStoredBytes) {
  // 210138 is the decoder dictionary's size, so the decoder that ExpandStream attaches cannot be
  // made ready and ExpandStream returns before any Read or Write.
  failingSize = 210138;
  FileStream source(files);
  FileStream destination(files);
  source.Open(u"stored", u"", nullptr);
  destination.Create(u"plain");
  EXPECT_NE(ExpandStream(&destination, &source), 0);
  source.Close();
  destination.Close();
  EXPECT_TRUE(files.FileContents(u"plain")->empty());
}

}  // namespace
}  // namespace stream

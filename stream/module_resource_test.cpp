// A COMPRESSED resource of this test program's own module (an .rc resource), read through
// ResourceStream and expanded into a real file.

#include <gtest/gtest.h>

#include "codec/testing/codec_harness.h"
#include "platform/temp_folder.h"
#include "stream/expand_stream.h"
#include "stream/resource_stream.h"

#include <windows.h>

namespace stream {
namespace {

using codec::testing::Bytes;

// What stream/testdata/sample.lzw expands to.
const Bytes& SamplePlain() {
  // Built once and shared by every test in this file.
  static const Bytes plain = codec::testing::TextLikeBytes(3000, 42);
  return plain;
}

Bytes DecodeAll(ResourceStream& stream) {
  // The buffer is 4096 bytes larger than the expected output, so a decoder that delivers too much
  // shows as a mismatch.
  Bytes plain(SamplePlain().size() + 4096);
  int32_t total = 0;
  int32_t count = 0;
  do {
    if (stream.Read(plain.data() + total, 2048, &count) != 0) break;
    total += count;
  } while (count != 0 && static_cast<size_t>(total) + 2048 <= plain.size());
  plain.resize(static_cast<size_t>(total));
  return plain;
}

TEST(ModuleResource, ReadByOwnModulePrefixAndByGivenHandle) {
  const struct {
    const char* name;
    const WideChar* path;
    platform::ModuleHandle module;
  } cases[] = {
      {"RSC:// prefix", u"RSC://SAMPLE", nullptr},
      {"given module handle", u"SAMPLE", platform::OwnModule()},
      {"names compare without case", u"RSC://sample", nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ResourceStream stream;
    ASSERT_EQ(stream.Open(test.path, u"COMPRESSED", test.module), 0);
    ASSERT_NE(stream.AttachCodec(false), 0);
    EXPECT_TRUE(DecodeAll(stream) == SamplePlain());
    EXPECT_FALSE(stream.DataDamaged());
    stream.DetachCodec(false);
    EXPECT_EQ(stream.Close(), 0);
  }
}

TEST(ModuleResource, MissingNameOrTypeIsNotFound) {
  // Open returns before it sets fileHandle, so a failed lookup leaves the stream closed.
  ResourceStream missingName;
  EXPECT_NE(missingName.Open(u"RSC://NOSUCH", u"COMPRESSED", nullptr), 0);
  EXPECT_FALSE(missingName.IsOpen());
  ResourceStream missingType;
  EXPECT_NE(missingType.Open(u"SAMPLE", u"PLAIN", platform::OwnModule()), 0);
  EXPECT_FALSE(missingType.IsOpen());
}

TEST(ModuleResource, ExpandsIntoARealFile) {
  platform::TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::u16string target = folder.File(u"sample.txt");
  ResourceStream source;
  // Create takes no module, so this destination is a plain file.
  ResourceStream destination;
  ASSERT_EQ(source.Open(u"RSC://SAMPLE", u"COMPRESSED", nullptr), 0);
  ASSERT_EQ(destination.Create(target.c_str()), 0);
  EXPECT_EQ(ExpandStream(&destination, &source), 0);
  EXPECT_EQ(source.Close(), 0);
  EXPECT_EQ(destination.Close(), 0);

  FileStream reader;
  ASSERT_EQ(reader.Open(target.c_str(), u"", nullptr), 0);
  // One byte more than expected, so any extra output from the expansion would show in count.
  Bytes written(SamplePlain().size() + 1);
  int32_t count = 0;
  EXPECT_EQ(reader.Read(written.data(), static_cast<int32_t>(written.size()), &count), 0);
  written.resize(static_cast<size_t>(count));
  EXPECT_TRUE(written == SamplePlain());
  EXPECT_EQ(reader.Close(), 0);
}

TEST(ModuleResource, DecodesFromARealFileToo) {
  platform::TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const std::u16string stored = folder.File(u"sample.lzw");
  {
    ResourceStream source;
    ASSERT_EQ(source.Open(u"RSC://SAMPLE", u"COMPRESSED", nullptr), 0);
    FileStream copy;
    ASSERT_EQ(copy.Create(stored.c_str()), 0);
    uint8_t block[4096];
    int32_t count = 0;
    while (source.Read(block, sizeof block, &count) == 0 && count > 0) copy.Write(block, count);
    copy.Close();
    source.Close();
  }
  ResourceStream file;
  // A name without the prefix and no module takes FileStream::Open. The decoder therefore reads
  // through the file bit reader, one platform read per byte.
  ASSERT_EQ(file.Open(stored.c_str(), u"COMPRESSED", nullptr), 0);
  ASSERT_NE(file.AttachCodec(false), 0);
  EXPECT_TRUE(DecodeAll(file) == SamplePlain());
  file.DetachCodec(false);
  EXPECT_EQ(file.Close(), 0);
}

TEST(ModuleResource, CarriesTheUsEnglishLanguage) {
  // The resource must be found under the US English language identifier of the running module.
  EXPECT_NE(FindResourceExW(GetModuleHandleW(nullptr), L"COMPRESSED", L"SAMPLE",
                            MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
            nullptr);
}

}  // namespace
}  // namespace stream

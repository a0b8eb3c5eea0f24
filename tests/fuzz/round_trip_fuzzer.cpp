// Arbitrary plain bytes compressed through a FileStream with an encoder attached must expand to
// themselves through the memory reader, ending at their END_OF_STREAM.
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::MemoryFileSystem files;
  stream::FileStream packed(files);
  if (packed.Create(u"packed.lzw") != 0) fuzzing::Fail("cannot create");
  if (!packed.AttachCodec(true)) fuzzing::Fail("no encoder");
  packed.Write(data, static_cast<int32_t>(size));
  packed.DetachCodec(true);
  packed.Close();

  const std::vector<uint8_t>& stored = *files.FileContents(u"packed.lzw");
  const fuzzing::Decoded decoded = fuzzing::DecodeFromMemory(stored.data(), stored.size());
  if (decoded.report.stop != codec::DecodeStop::kEndOfStream) {
    fuzzing::Fail("the encoder's output does not decode as sound");
  }
  if (decoded.plain != std::vector<uint8_t>(data, data + size)) fuzzing::Fail("round trip differs");
  return 0;
}

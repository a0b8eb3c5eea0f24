#pragma once
// What the fuzz targets share: a way to fail loudly, and the decoding of a payload held as a
// module resource in memory.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/memory_file_system.h"
#include "stream/resource_stream.h"

namespace fuzzing {

// Stops the run with a message; libFuzzer keeps the input that led here.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

struct Decoded {
  std::vector<uint8_t> plain;
  codec::DecodeReport report;
};

// Decodes bytes through a ResourceStream over them, as the bootstrap expands its payload, in
// reads of readSize bytes (1 takes every byte through the decoder's step-by-step path).
inline Decoded DecodeFromMemory(const uint8_t* data, size_t size, int32_t readSize = 2048) {
  platform::MemoryFileSystem files;
  const auto module = reinterpret_cast<platform::ModuleHandle>(0x1000);
  files.AddResource(module, u"PAYLOAD", u"COMPRESSED", std::vector<uint8_t>(data, data + size));
  stream::ResourceStream stream(files);
  Decoded decoded;
  if (stream.Open(u"PAYLOAD", u"COMPRESSED", module) != 0) Fail("resource did not open");
  if (!stream.AttachCodec(false)) Fail("no decoder");
  uint8_t block[2048];
  for (;;) {
    int32_t count = -1;
    stream.Read(block, readSize, &count);
    if (count < 0 || count > readSize) Fail("read count out of range");
    if (count == 0) break;
    decoded.plain.insert(decoded.plain.end(), block, block + count);
  }
  stream.DetachCodec(false);
  decoded.report = stream.DecodeResult();
  stream.Close();
  return decoded;
}

}  // namespace fuzzing

#include "stream/expand_stream.h"

namespace stream {
namespace {
constexpr int32_t kBlockSize = 2048;
}

uint8_t ExpandStream(FileStream* destination, FileStream* source) {
  // Without a decoder the stored bytes would be copied as if they were the plain ones.
  if (source->AttachCodec(false) == 0) return 1;
  uint8_t block[kBlockSize];
  uint8_t result = 0;
  for (;;) {
    int32_t count = 0;
    // With a decoder attached, Read fails only on a stream that is not open.
    if (source->Read(block, kBlockSize, &count) != 0) {
      result = 1;
      break;
    }
    if (count == 0) break;
    result = destination->Write(block, count);
    if (result != 0) break;
  }
  source->DetachCodec(false);
  // Damaged or cut-short data must not pass for a complete expansion.
  return (result != 0 || source->DataDamaged()) ? 1 : 0;
}

}  // namespace stream

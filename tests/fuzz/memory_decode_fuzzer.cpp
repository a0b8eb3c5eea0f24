// Arbitrary bytes as a payload resource in memory: the decoder must stop, by END_OF_STREAM or as
// damaged, without reading or writing outside its buffers, and must say the same every time.
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::Decoded first = fuzzing::DecodeFromMemory(data, size);
  // The string of code N is at most N - 257 bytes, so each input bit yields a bounded amount.
  if (first.plain.size() > size * 8 * 32510 / 9 + 1) fuzzing::Fail("more output than possible");
  if (size == 0 && !first.damaged) fuzzing::Fail("empty input decoded as sound");
  const fuzzing::Decoded second = fuzzing::DecodeFromMemory(data, size);
  if (first.plain != second.plain || first.damaged != second.damaged) {
    fuzzing::Fail("decoding is not repeatable");
  }
  return 0;
}

// Arbitrary bytes as a payload resource in memory: the decoder must stop, by END_OF_STREAM or with
// a reason, at a code inside the input, without reading or writing outside its buffers, and must
// say the same every time.
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::Decoded first = fuzzing::DecodeFromMemory(data, size);
  // The string of code N is at most N - 257 bytes, so each input bit yields a bounded amount.
  if (first.plain.size() > size * 8 * 32510 / 9 + 1) fuzzing::Fail("more output than possible");
  const codec::DecodeReport& report = first.report;
  if (report.stop == codec::DecodeStop::kDecoding) fuzzing::Fail("decoding did not stop");
  if (size == 0 && !report.Damaged()) fuzzing::Fail("empty input decoded as sound");
  // A stop is found at a code that begins inside the input; only a cut-short input may have a
  // code that ends past it.
  if (report.bitOffset > size * 8) fuzzing::Fail("stop beyond the input");
  if (report.stop != codec::DecodeStop::kInputEnded && report.bitsRead > size * 8) {
    fuzzing::Fail("codes read beyond the input");
  }
  // Byte by byte, every string longer than a byte goes the step-by-step way: both must agree.
  const fuzzing::Decoded second = fuzzing::DecodeFromMemory(data, size, 1);
  if (first.plain != second.plain || first.report.stop != second.report.stop ||
      first.report.bitOffset != second.report.bitOffset) {
    fuzzing::Fail("decoding in blocks and byte by byte differ");
  }
  return 0;
}

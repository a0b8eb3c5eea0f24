// Arbitrary bytes as a file checked by lzwpack verify's decoder: it must agree with the memory
// reader on the plain bytes and on whether the data is damaged, and its own verdict must be
// consistent with the codec's.
#include "tests/fuzz/fuzz_support.h"
#include "tools/lzwpack/payload_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::MemoryFileSystem files;
  files.AddFile(u"payload.lzw", std::vector<uint8_t>(data, data + size));
  lzwpack::ReadAheadStream input(files);
  if (input.Open(u"payload.lzw", nullptr, nullptr) != 0) fuzzing::Fail("file did not open");
  std::vector<uint8_t> plain;
  const lzwpack::PayloadReport report = lzwpack::DecodePayload(
      input,
      [&](const uint8_t* bytes, int32_t count) {
        plain.insert(plain.end(), bytes, bytes + count);
        return true;
      },
      lzwpack::Strictness::kWholeInput);
  const bool codecDamaged = input.DataDamaged();
  input.Close();

  const fuzzing::Decoded fromMemory = fuzzing::DecodeFromMemory(data, size);
  if (plain != fromMemory.plain) fuzzing::Fail("file and memory readers decode differently");
  if (codecDamaged != fromMemory.damaged) fuzzing::Fail("file and memory readers disagree");

  using lzwpack::PayloadProblem;
  const bool decoderProblem =
      report.problem == PayloadProblem::kDamaged || report.problem == PayloadProblem::kTruncated;
  if (codecDamaged != decoderProblem) fuzzing::Fail("verdict disagrees with the codec");
  // A sound payload is read to its last byte; a damaged one no further than its end.
  if (report.problem == PayloadProblem::kNone ? report.figures.storedBytes != size
                                              : report.figures.storedBytes > size) {
    fuzzing::Fail("stored size does not match the input");
  }
  if (report.figures.plainBytes != plain.size()) fuzzing::Fail("plain size miscounted");
  if (report.problem != PayloadProblem::kNone && report.problemOffset > size) {
    fuzzing::Fail("problem offset beyond the input");
  }
  if (report.problemText.empty() != (report.problem == PayloadProblem::kNone)) {
    fuzzing::Fail("a problem without a reason, or a reason without a problem");
  }
  return 0;
}

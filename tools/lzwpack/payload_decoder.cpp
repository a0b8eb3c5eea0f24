/*
 * Drives the codec's decoder attached to the ReadAheadStream, pulling plain bytes in 64 KiB blocks
 * into the caller's sink. After detaching, it reads the decoder's DecodeReport, and
 * TakeDecoderVerdict turns the stop reason into a PayloadProblem with a byte offset and text. Only
 * after END_OF_STREAM does CheckAfterEnd look at the padding and at what follows. A read failure
 * is checked last, so it replaces any problem set before it.
 */
#include "tools/lzwpack/payload_decoder.h"

#include <vector>

namespace lzwpack {
namespace {

using codec::DecodeStop;

constexpr int32_t kPlainBlockSize = 1 << 16;

void SetProblem(PayloadReport* report, PayloadProblem problem, uint64_t offset, std::string text) {
  report->problem = problem;
  report->problemOffset = offset;
  report->problemText = std::move(text);
}

std::string Number(uint64_t value) {
  return std::to_string(value);
}

// The decoder's reason in words, at the byte that holds the first bit of the code.
void TakeDecoderVerdict(const codec::DecodeReport& decoded, ReadAheadStream& input,
                        PayloadReport* report) {
  // A code whose first bit is bit 83 is placed at byte 10.
  const uint64_t offset = decoded.bitOffset / 8;
  const std::string code = Number(decoded.code);
  switch (decoded.stop) {
    case DecodeStop::kEndOfStream:
    // These add no problem here; what follows END_OF_STREAM is checked by the caller.
    case DecodeStop::kDecoding:
      return;
    case DecodeStop::kInputEnded:
      // A truncation is placed at the end of what was read, not at the incomplete code.
      SetProblem(report, PayloadProblem::kTruncated, input.BytesRead(),
                 "the data ends before END_OF_STREAM");
      return;
    case DecodeStop::kBadFirstCode:
      SetProblem(report, PayloadProblem::kDamaged, offset,
                 "block starts with code " + code + ", not a literal");
      return;
    case DecodeStop::kCodeAboveNext:
      SetProblem(report, PayloadProblem::kDamaged, offset,
                 "code " + code + " is above the next free code " + Number(decoded.nextCode));
      return;
    case DecodeStop::kTooWide:
      SetProblem(report, PayloadProblem::kDamaged, offset,
                 "BUMP_CODE at " + Number(static_cast<uint64_t>(decoded.width)) +
                     " bits widens codes beyond " + Number(codec::MAX_CODE_WIDTH) + " bits");
      return;
    case DecodeStop::kDictionaryFull:
      SetProblem(report, PayloadProblem::kDamaged, offset,
                 "code " + code + " would define code " + Number(decoded.nextCode) + ", beyond " +
                     Number(codec::MAX_CODE) + " (FLUSH_CODE missing)");
      return;
    case DecodeStop::kStringTooLong:
      SetProblem(report, PayloadProblem::kDamaged, offset,
                 "code " + code + " names a string longer than the decoder can hold");
      return;
  }
}

// Once END_OF_STREAM was read: the rest of its byte must be zero and no byte may follow.
void CheckAfterEnd(ReadAheadStream& input, PayloadReport* report) {
  // The byte of the last consumed bit: after 83 bits that is bit 82, in byte 10.
  const uint64_t endByte = (input.BitsConsumed() - 1) / 8;
  if (!input.RestOfByteIsZero()) {
    SetProblem(report, PayloadProblem::kNonZeroPadding, endByte,
               "the padding bits after END_OF_STREAM are not zero");
  }
  const uint64_t extra = input.CountRemainingBytes();
  // CountRemainingBytes reads to the end even after a padding problem, but the padding problem is
  // the one that stays.
  if (extra != 0 && report->problem == PayloadProblem::kNone) {
    SetProblem(report, PayloadProblem::kTrailingBytes, endByte + 1,
               Number(extra) + " byte(s) after END_OF_STREAM");
  }
}

}  // namespace

PayloadReport DecodePayload(ReadAheadStream& input, const PlainSink& sink) {
  PayloadReport report;
  if (!input.AttachCodec(false)) {
    SetProblem(&report, PayloadProblem::kNoDecoder, 0, "no memory for the decoder");
    return report;
  }
  std::vector<uint8_t> block(kPlainBlockSize);
  for (;;) {
    int32_t count = 0;
    input.Read(block.data(), kPlainBlockSize, &count);
    // No more plain bytes: the decoder stopped or the input ran out.
    if (count <= 0) break;
    report.figures.plainBytes += static_cast<uint64_t>(count);
    if (!sink(block.data(), count)) {
      report.writeFailed = true;
      break;
    }
  }
  input.DetachCodec(false);
  const codec::DecodeReport& decoded = input.DecodeResult();
  // After a refused write no verdict is taken and problem stays kNone, so the caller reports the
  // write failure instead.
  if (!report.writeFailed) {
    TakeDecoderVerdict(decoded, input, &report);
    if (decoded.stop == DecodeStop::kEndOfStream) CheckAfterEnd(input, &report);
    if (!input.ReadFailure().ok()) {
      SetProblem(&report, PayloadProblem::kReadError, input.BytesRead(), "read error");
    }
  }
  report.figures.storedBytes =
      report.problem == PayloadProblem::kNone ? input.BytesRead() : (decoded.bitsRead + 7) / 8;
  report.figures.flushes = decoded.flushes;
  // Each FLUSH_CODE starts one more block.
  report.figures.blocks = decoded.flushes + 1;
  report.figures.widestCodeWidth = decoded.widestWidth;
  return report;
}

std::string DescribeProblem(const PayloadReport& report) {
  return "byte offset " + std::to_string(report.problemOffset) + ": " + report.problemText;
}

}  // namespace lzwpack

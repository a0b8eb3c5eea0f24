#include "tools/lzwpack/payload_decoder.h"

#include <vector>

namespace lzwpack {
namespace {

constexpr int32_t kPlainBlockSize = 1 << 16;

void SetProblem(PayloadReport* report, PayloadProblem problem, uint64_t offset, std::string text) {
  report->problem = problem;
  report->problemOffset = offset;
  report->problemText = std::move(text);
}

// Once END_OF_STREAM was read: the rest of its byte must be zero and no byte may follow.
void CheckAfterEnd(ReadAheadStream& input, PayloadReport* report) {
  const uint64_t endByte = (input.BitsConsumed() - 1) / 8;
  if (!input.RestOfByteIsZero()) {
    SetProblem(report, PayloadProblem::kNonZeroPadding, endByte,
               "the padding bits after END_OF_STREAM are not zero");
  }
  const uint64_t afterEnd = endByte + 1;
  const uint64_t extra = input.CountRemainingBytes();
  if (extra != 0 && report->problem == PayloadProblem::kNone) {
    SetProblem(report, PayloadProblem::kTrailingBytes, afterEnd,
               std::to_string(extra) + " byte(s) after END_OF_STREAM");
  }
}

void TakeInspectorVerdict(const PayloadInspector& inspector, ReadAheadStream& input,
                          PayloadReport* report) {
  if (inspector.Problem() == PayloadProblem::kTruncated) {
    SetProblem(report, PayloadProblem::kTruncated, input.BytesFetched(), inspector.ProblemText());
  } else if (inspector.Problem() != PayloadProblem::kNone) {
    SetProblem(report, inspector.Problem(), inspector.ProblemOffset(), inspector.ProblemText());
  } else if (input.DataDamaged() || !inspector.EndSeen()) {
    // The decoder refused a code that the inspector let pass.
    SetProblem(report, PayloadProblem::kDamaged, input.BitsConsumed() / 8,
               "the decoder rejected the data here");
  }
}

}  // namespace

PayloadReport DecodePayload(ReadAheadStream& input, const PlainSink& sink, Strictness strictness) {
  PayloadReport report;
  PayloadInspector inspector;
  input.WatchCodes(&inspector);
  if (!input.AttachCodec(false)) {
    input.WatchCodes(nullptr);
    SetProblem(&report, PayloadProblem::kNoDecoder, 0, "no memory for the decoder");
    return report;
  }
  std::vector<uint8_t> block(kPlainBlockSize);
  for (;;) {
    int32_t count = 0;
    input.Read(block.data(), kPlainBlockSize, &count);
    if (count <= 0) break;
    report.figures.plainBytes += static_cast<uint64_t>(count);
    if (!sink(block.data(), count)) {
      report.writeFailed = true;
      break;
    }
  }
  if (!report.writeFailed) {
    TakeInspectorVerdict(inspector, input, &report);
    if (report.problem == PayloadProblem::kNone && strictness == Strictness::kWholeInput) {
      CheckAfterEnd(input, &report);
    }
    if (input.ReadFailed()) {
      SetProblem(&report, PayloadProblem::kReadError, input.BytesFetched(), "read error");
    }
  }
  input.DetachCodec(false);
  input.WatchCodes(nullptr);
  report.figures.storedBytes = input.BytesFetched();
  report.figures.blocks = inspector.Blocks();
  report.figures.flushes = inspector.Flushes();
  report.figures.widestCodeWidth = inspector.WidestCodeWidth();
  return report;
}

std::string DescribeProblem(const PayloadReport& report) {
  return "byte offset " + std::to_string(report.problemOffset) + ": " + report.problemText;
}

}  // namespace lzwpack

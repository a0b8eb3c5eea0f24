#pragma once
// Decodes a payload through the project's codec, attached to the tool's read-ahead stream, and
// says whether it was sound and, if not, at which byte and why. The codec's decoder is the judge
// of the codes; this adds only what follows its END_OF_STREAM: zero padding and nothing after.

#include <cstdint>
#include <functional>
#include <string>

#include "tools/lzwpack/read_ahead_stream.h"

namespace lzwpack {

enum class PayloadProblem {
  kNone,
  kDamaged,         // a code that cannot occur
  kTruncated,       // the input ends before END_OF_STREAM
  kTrailingBytes,   // bytes after the one that holds END_OF_STREAM
  kNonZeroPadding,  // the bits after END_OF_STREAM in its byte are not all zero
  kReadError,       // the input could not be read
  kNoDecoder,       // no memory for the decoder
};

struct PayloadFigures {
  uint64_t storedBytes = 0;
  uint64_t plainBytes = 0;
  uint32_t blocks = 0;
  uint32_t flushes = 0;
  int32_t widestCodeWidth = 0;
};

struct PayloadReport {
  PayloadProblem problem = PayloadProblem::kNone;
  uint64_t problemOffset = 0;
  std::string problemText;
  bool writeFailed = false;  // the sink refused plain bytes; decoding stopped there
  PayloadFigures figures;

  // Damaged or cut-short data, as opposed to a failure to read it.
  bool BadData() const {
    return problem != PayloadProblem::kNone && problem != PayloadProblem::kReadError &&
           problem != PayloadProblem::kNoDecoder;
  }
};

// Takes each run of plain bytes; false when it could not be stored, which stops decoding.
using PlainSink = std::function<bool(const uint8_t* bytes, int32_t count)>;

// Decodes the payload on input (open, no codec attached) to its end and detaches the decoder.
PayloadReport DecodePayload(ReadAheadStream& input, const PlainSink& sink);

// "byte offset N: reason", for the user.
std::string DescribeProblem(const PayloadReport& report);

}  // namespace lzwpack

#pragma once
// Decodes a payload through the project's codec, attached to the tool's read-ahead stream, and
// says whether it was sound and, if not, at which byte and why.

#include <cstdint>
#include <functional>
#include <string>

#include "tools/lzwpack/payload_inspector.h"
#include "tools/lzwpack/read_ahead_stream.h"

namespace lzwpack {

struct PayloadReport {
  PayloadProblem problem = PayloadProblem::kNone;
  uint64_t problemOffset = 0;
  std::string problemText;
  bool writeFailed = false;  // the sink refused plain bytes; decoding stopped there
  PayloadFigures figures;
};

enum class Strictness {
  kUpToEnd,     // the codes up to END_OF_STREAM must be sound
  kWholeInput,  // and nothing but zero padding may follow END_OF_STREAM
};

// Takes each run of plain bytes; false when it could not be stored, which stops decoding.
using PlainSink = std::function<bool(const uint8_t* bytes, int32_t count)>;

// Decodes the payload on input (open, no codec attached) and detaches the decoder afterwards.
PayloadReport DecodePayload(ReadAheadStream& input, const PlainSink& sink, Strictness strictness);

// "byte offset N: reason", for the user.
std::string DescribeProblem(const PayloadReport& report);

}  // namespace lzwpack

#pragma once
// Follows the code stream as the format's reader does (blocks, widths, the next free code) to
// name the first code that a well-formed payload cannot hold, and gathers the figures that
// `lzwpack info` shows.

#include <cstdint>
#include <string>

#include "codec/lzw_format.h"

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

// One code as the decoder read it.
struct CodeEvent {
  uint32_t code;
  int32_t width;       // bits
  uint64_t bitOffset;  // of the code's first bit, from the start of the input
  bool inputEnded;     // the input ended before all of the code's bits were there
};

class PayloadInspector {
 public:
  // Inline, since it runs for every code of the payload: takes a literal or string code inside a
  // sound block, which needs nothing but counting. False when the code must go to OnCode.
  bool TakeCommonCode(uint32_t code) {
    if (code >= commonBound || code - END_OF_STREAM <= FLUSH_CODE - END_OF_STREAM) return false;
    ++nextCode;  // the entry this code defines once its string is out
    commonBound = nextCode <= MAX_CODE ? nextCode + 1 : 0;
    return true;
  }
  void OnCode(const CodeEvent& event);

  bool EndSeen() const { return endSeen; }
  PayloadProblem Problem() const { return problem; }
  // Byte offset of the code that showed the problem, and what is wrong with it.
  uint64_t ProblemOffset() const { return problemOffset; }
  const std::string& ProblemText() const { return problemText; }
  uint32_t Blocks() const { return flushes + 1; }
  uint32_t Flushes() const { return flushes; }
  int32_t WidestCodeWidth() const { return widestCodeWidth; }

 private:
  void Fail(PayloadProblem kind, const CodeEvent& event, std::string text);
  void OnBlockStart(const CodeEvent& event);
  void OnCodeInBlock(const CodeEvent& event);

  bool atBlockStart = true;
  bool endSeen = false;
  uint32_t nextCode = 0;
  // Codes below it can be taken by TakeCommonCode: nextCode + 1 inside a sound block, 0 when
  // every code must be checked in full. It is 0 also for the code after a BUMP_CODE, which
  // checks in full so that the widest width is seen.
  uint32_t commonBound = 0;
  uint32_t flushes = 0;
  int32_t widestCodeWidth = 0;
  PayloadProblem problem = PayloadProblem::kNone;
  uint64_t problemOffset = 0;
  std::string problemText;
};

}  // namespace lzwpack

/*
 * Handles each code that the inline TakeCommonCode declines. OnCode tracks block starts, the next
 * free code, flushes and the widest width, and records the first problem it finds. Once
 * END_OF_STREAM or a problem has been seen, it ignores every later code. Each call ends by setting
 * commonBound, so the fast path takes ordinary codes until the next special one.
 */
#include "tools/lzwpack/payload_inspector.h"

#include <algorithm>
#include <utility>

namespace lzwpack {

void PayloadInspector::OnCode(const CodeEvent& event) {
  if (endSeen || problem != PayloadProblem::kNone) return;
  if (event.inputEnded) {
    Fail(PayloadProblem::kTruncated, event, "the data ends before END_OF_STREAM");
    // With commonBound at 0, every later code comes back here and is ignored.
    commonBound = 0;
    return;
  }
  widestCodeWidth = std::max(widestCodeWidth, event.width);
  if (atBlockStart) {
    OnBlockStart(event);
  } else {
    OnCodeInBlock(event);
  }
  const bool sound = !atBlockStart && !endSeen && problem == PayloadProblem::kNone &&
                     nextCode <= MAX_CODE && event.code != BUMP_CODE;
  // With nextCode 300 the bound is 301, so codes up to 300 go to the fast path. After a BUMP_CODE,
  // or at a block start, the bound is 0, so the next code is checked in full and its width is
  // seen.
  commonBound = sound ? nextCode + 1 : 0;
}

void PayloadInspector::OnBlockStart(const CodeEvent& event) {
  if (event.code == END_OF_STREAM) {
    endSeen = true;
  } else if (event.code > 255) {
    Fail(PayloadProblem::kDamaged, event,
         "block starts with code " + std::to_string(event.code) + ", not a literal");
  } else {
    atBlockStart = false;
    // The block's first literal defines no entry, so counting starts at FIRST_CODE.
    nextCode = FIRST_CODE;
  }
}

void PayloadInspector::OnCodeInBlock(const CodeEvent& event) {
  switch (event.code) {
    case END_OF_STREAM:
      endSeen = true;
      return;
    case FLUSH_CODE:
      ++flushes;
      atBlockStart = true;
      return;
    case BUMP_CODE:
      // A width already at MAX_CODE_WIDTH cannot be widened again.
      if (event.width >= MAX_CODE_WIDTH) {
        Fail(PayloadProblem::kDamaged, event,
             "BUMP_CODE at " + std::to_string(event.width) + " bits widens codes beyond " +
                 std::to_string(MAX_CODE_WIDTH) + " bits");
      }
      return;
    default:
      break;
  }
  // A code equal to nextCode is accepted: it is the usual LZW case of a string naming the entry it
  // is about to define.
  if (event.code > nextCode) {
    Fail(PayloadProblem::kDamaged, event,
         "code " + std::to_string(event.code) + " is above the next free code " +
             std::to_string(nextCode));
  } else if (nextCode > MAX_CODE) {
    Fail(PayloadProblem::kDamaged, event,
         "code " + std::to_string(event.code) + " would define code " + std::to_string(nextCode) +
             ", beyond " + std::to_string(MAX_CODE) + " (FLUSH_CODE missing)");
  } else {
    ++nextCode;  // the entry this code defines once its string is out
  }
}

void PayloadInspector::Fail(PayloadProblem kind, const CodeEvent& event, std::string text) {
  problem = kind;
  problemOffset = event.bitOffset / 8;
  problemText = std::move(text);
}

}  // namespace lzwpack

#pragma once
// Sees every code the decoder reads, where it stood in the input and whether the input ran out
// under it, so that a damaged payload can be reported by byte offset and reason.

#include <cstdint>

namespace lzwpack {

struct CodeEvent {
  uint32_t code;
  int32_t width;       // bits
  uint64_t bitOffset;  // of the code's first bit, from the start of the input
  bool inputEnded;     // the input ended before all of the code's bits were there
};

class CodeObserver {
 public:
  virtual ~CodeObserver() = default;
  virtual void OnCode(const CodeEvent& event) = 0;
};

}  // namespace lzwpack

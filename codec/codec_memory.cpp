/*
 * Allocates the codec's blocks with malloc and frees them with free. A test gate, when set, is
 * asked first, and its refusal returns null without calling malloc.
 */
#include "codec/codec_memory.h"

#include <cstdlib>

namespace codec {
namespace {
CodecAllocationGate allocationGate = nullptr;
}

void* CodecAllocate(size_t size) noexcept {
  if (allocationGate != nullptr && !allocationGate(size)) return nullptr;
  return std::malloc(size);
}

void CodecFree(void* block) noexcept {
  std::free(block);
}

void SetCodecAllocationGate(CodecAllocationGate gate) {
  allocationGate = gate;
}

}  // namespace codec

#pragma once
// Every heap block of the codec (the object, its dictionary and its decode stack) is taken here,
// without throwing, so that tests can make any one of the allocations fail.

#include <cstddef>

namespace codec {

void* CodecAllocate(size_t size) noexcept;
void CodecFree(void* block) noexcept;

// For tests: the gate is asked before each allocation, with its size; false makes that allocation
// fail as if memory were exhausted. Null lets every allocation go ahead.
using CodecAllocationGate = bool (*)(size_t size);
void SetCodecAllocationGate(CodecAllocationGate gate);

}  // namespace codec

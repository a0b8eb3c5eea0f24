#pragma once
// Compresses bytes held in memory into the payload format, for payloads that go into a program
// rather than into a file of their own.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzwpack {

// False when there is no memory for the encoder.
bool CompressInMemory(const uint8_t* plain, size_t size, std::vector<uint8_t>* stored);

}  // namespace lzwpack

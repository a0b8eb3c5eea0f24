#pragma once
// Helpers for the codec and stream tests: compressing and expanding through the real streams over
// an in-memory file system, an independent reader of the code stream's structure, and a packer
// for hand-made (often damaged) code streams.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lzw_testing {

using Bytes = std::vector<uint8_t>;

// Compresses through FileStream::Write with an encoder attached (Create, AttachCodec, Write in
// blocks of writeBlock bytes, DetachCodec(true), Close).
Bytes Compress(const Bytes& plain, size_t writeBlock = 4096);

struct Expansion {
  Bytes plain;
  bool damaged = false;
  uint8_t pumpResult = 0;  // ExpandStream's result
};
// Expands stored bytes held as a module resource through ResourceStream and ExpandStream.
Expansion Expand(const Bytes& stored);

// Packs (code, width) pairs most significant bit first, the last byte padded with zero bits.
Bytes PackCodes(const std::vector<std::pair<uint32_t, int>>& codes);

// What an independent reader finds in a well-formed stored stream: its codes in order (control
// codes included) with the width each was read in, and whether END_OF_STREAM was reached.
struct CodeScan {
  std::vector<std::pair<uint16_t, int>> codes;
  bool reachedEnd = false;
  int widestWidth = 0;
  int flushes = 0;
};
CodeScan ScanCodes(const Bytes& stored);

// Deterministic data: random bytes (hard to compress) or text-like bytes from a small alphabet.
Bytes RandomBytes(size_t size, uint32_t seed);
Bytes TextLikeBytes(size_t size, uint32_t seed);

}  // namespace lzw_testing

#pragma once
// Helpers for the codec's tests and for the tests above it: the codec run over memory, a packer
// for hand-made (often damaged) code streams, an independent reader of a code stream's
// structure, and deterministic test data.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "codec/bit_io.h"
#include "codec/lzw_codec.h"

namespace codec::testing {

using Bytes = std::vector<uint8_t>;
using Codes = std::vector<std::pair<uint32_t, int>>;  // (code, width in bits)

// Packs codes most significant bit first, the last byte padded with zero bits.
Bytes PackCodes(const Codes& codes);

// Lends the decoder all of its bytes at once, as a module resource does.
class MemorySource final : public BitSource {
 public:
  explicit MemorySource(const Bytes& stored) : bits{stored.data(), stored.size(), 0} {}
  uint32_t ReadBits(int32_t count) override;
  bool InputExhausted() const override { return exhausted; }
  bool LendBits(MemoryBits* window) override;
  void TakeBackBits(const MemoryBits& window) override { bits.bitOffset = window.bitOffset; }

 private:
  MemoryBits bits;
  bool exhausted = false;
};

// Keeps every code the encoder writes, with its width.
class CodeRecorder final : public BitSink {
 public:
  uint8_t WriteBits(uint32_t code, int32_t bits) override {
    codes.emplace_back(code, bits);
    return 1;
  }
  bool LendSpace(MemoryBitWriter*) override { return false; }
  void TakeBackSpace(const MemoryBitWriter&) override {}
  Codes codes;
};

// Encodes plain in calls of writeBlock bytes, then END_OF_STREAM; the packed stored bytes.
Bytes Encode(const Bytes& plain, size_t writeBlock = 4096);

struct Decoded {
  Bytes plain;
  DecodeReport report;
};
// Decodes stored in calls of readBlock bytes until decoding stops.
Decoded Decode(const Bytes& stored, int32_t readBlock = 2048);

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

}  // namespace codec::testing

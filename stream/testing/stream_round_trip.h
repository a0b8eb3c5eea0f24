#pragma once
// Compressing and expanding through the real streams over an in-memory file system, for the
// tests of the streams and of the layers above them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/lzw_codec.h"

namespace stream::testing {

using Bytes = std::vector<uint8_t>;

// Compresses through FileStream::Write with an encoder attached (Create, AttachCodec, Write in
// blocks of writeBlock bytes, DetachCodec(true), Close).
Bytes Compress(const Bytes& plain, size_t writeBlock = 4096);

struct Expansion {
  Bytes plain;
  codec::DecodeReport report;
  uint8_t pumpResult = 0;  // ExpandStream's result
};
// Expands stored bytes held as a module resource through ResourceStream and ExpandStream.
Expansion Expand(const Bytes& stored);

}  // namespace stream::testing

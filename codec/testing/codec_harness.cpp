/*
 * Test helpers around LzwCodec. Encode feeds plain bytes to the encoder in blocks, records each
 * code and its width in a CodeRecorder, and packs them with PackCodes. Decode pulls bytes through
 * DecodeBytes from a MemorySource until the codec reports the end. ScanCodes reads a packed stream
 * on its own, following the control codes, and the two generators make repeatable data from one
 * xorshift state.
 */
#include "codec/testing/codec_harness.h"

namespace codec::testing {

Bytes PackCodes(const Codes& codes) {
  Bytes packed;
  uint32_t rack = 0;
  int used = 0;
  for (const auto& [code, width] : codes) {
    // Bits go from width-1 down to 0, so each code is written most significant bit first; for
    // example, 256 at width 9 gives the byte 0x80 and leaves one 0 bit in rack.
    for (int bit = width - 1; bit >= 0; --bit) {
      rack = (rack << 1) | ((code >> bit) & 1u);
      if (++used == 8) {
        packed.push_back(static_cast<uint8_t>(rack));
        rack = 0;
        used = 0;
      }
    }
  }
  // Moves the leftover bits to the top of the last byte; for example, three bits 101 become 0xA0.
  if (used > 0) packed.push_back(static_cast<uint8_t>(rack << (8 - used)));
  return packed;
}

uint32_t MemorySource::ReadBits(int32_t count) {
  uint32_t code = 0;
  // On failure, the offset is moved to the end of the bytes and the returned code is the initial
  // 0.
  if (!bits.Take(count, &code)) {
    exhausted = true;
    bits.bitOffset = bits.size * 8;
  }
  return code;
}

bool MemorySource::LendBits(MemoryBits* window) {
  *window = bits;
  return true;
}

Bytes Encode(const Bytes& plain, size_t writeBlock) {
  CodeRecorder recorder;
  LzwCodec codec;
  if (!codec.InitEncoder()) return {};
  for (size_t offset = 0; offset < plain.size(); offset += writeBlock) {
    // The last call may be shorter; for example, 10000 bytes in blocks of 4096 go as 4096, 4096
    // and 1808.
    const size_t length = plain.size() - offset < writeBlock ? plain.size() - offset : writeBlock;
    codec.EncodeBytes(&recorder, plain.data() + offset, static_cast<int32_t>(length));
  }
  codec.EncodeByte(&recorder, END_OF_STREAM);
  return PackCodes(recorder.codes);
}

Decoded Decode(const Bytes& stored, int32_t readBlock) {
  Decoded decoded;
  MemorySource source(stored);
  LzwCodec codec;
  if (!codec.InitDecoder()) return decoded;
  // Only the first count bytes of each call are kept; the loop ends only when DecodeBytes sets
  // ended.
  Bytes block(static_cast<size_t>(readBlock));
  bool ended = false;
  while (!ended) {
    const int32_t count = codec.DecodeBytes(&source, block.data(), readBlock, &ended);
    decoded.plain.insert(decoded.plain.end(), block.begin(), block.begin() + count);
  }
  decoded.report = codec.Report();
  return decoded;
}

CodeScan ScanCodes(const Bytes& stored) {
  CodeScan scan;
  size_t bitPosition = 0;
  int width = 9;
  const size_t totalBits = stored.size() * 8;
  // Stops when fewer than width bits remain, so the zero padding of the last byte is never read as
  // a code.
  while (bitPosition + static_cast<size_t>(width) <= totalBits) {
    uint32_t code = 0;
    for (int bit = 0; bit < width; ++bit, ++bitPosition) {
      code = (code << 1) | ((stored[bitPosition / 8] >> (7 - bitPosition % 8)) & 1u);
    }
    scan.codes.emplace_back(static_cast<uint16_t>(code), width);
    if (width > scan.widestWidth) scan.widestWidth = width;
    if (code == 256) {
      scan.reachedEnd = true;
      break;
    }
    if (code == 257) ++width;
    if (code == 258) {
      width = 9;
      ++scan.flushes;
    }
  }
  return scan;
}

namespace {
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
}  // namespace

Bytes RandomBytes(size_t size, uint32_t seed) {
  // Setting the low bit keeps the xorshift state nonzero, because a zero state would stay zero
  // forever; seeds 2 and 3 therefore give the same data.
  uint32_t state = seed | 1u;
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(NextRandom(state) >> 24);
  return bytes;
}

Bytes TextLikeBytes(size_t size, uint32_t seed) {
  static const char kWords[][8] = {"the ", "setup ", "file ", "data ", "of ", "a ", "and\n", "to "};
  uint32_t state = seed | 1u;
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = kWords[NextRandom(state) % 8];
    // The last word is cut short when needed, so the result has exactly size bytes.
    for (const char* c = word; *c != 0 && bytes.size() < size; ++c) {
      bytes.push_back(static_cast<uint8_t>(*c));
    }
  }
  return bytes;
}

}  // namespace codec::testing

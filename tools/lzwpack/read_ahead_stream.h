#pragma once
// The tool's compressed input: a FileStream whose bit reader takes its bytes from a large
// read-ahead buffer instead of asking the platform for each byte, and which can show every code
// it reads to an inspector and tell exactly where the decoder stopped. Its reader keeps the
// bits in a 64-bit accumulator, filled eight bytes at a time while they last, rather than moving
// bit by bit through bitRack; the bits it delivers are the same, and it notices the end of the
// input at the same code.

#include <cstdint>
#include <vector>

#include "stream/file_stream.h"
#include "tools/lzwpack/payload_inspector.h"

namespace lzwpack {

class ReadAheadStream : public FileStream {
 public:
  explicit ReadAheadStream(platform::FileSystem& files);

  uint32_t ReadBits(int32_t bits) override;

  // Shows every code read to inspector (null: to nobody).
  void WatchCodes(PayloadInspector* inspector) { codeInspector = inspector; }

  // Bytes taken from the file so far (by the bit reader, which may take some ahead of the
  // decoder, and by CountRemainingBytes).
  uint64_t BytesFetched() const { return bytesBeforeBuffer + readPosition; }
  // Bits that the decoder has consumed.
  uint64_t BitsConsumed() const { return BytesFetched() * 8 - heldBits; }
  // True when the bits of the current byte that the decoder has not read are all zero.
  bool RestOfByteIsZero() const;
  // Reads the input to its end and returns how many bytes the decoder had not reached.
  uint64_t CountRemainingBytes();
  bool ReadFailed() const { return readFailed; }

 private:
  // Takes as many whole bytes as fit into the accumulator; needs eight bytes in the buffer.
  void TakeEightBytes();
  // Takes bytes one at a time until wanted bits are held or the input is exhausted.
  void TakeBytesFor(uint32_t wanted);
  bool Refill();

  std::vector<uint8_t> readAhead;
  size_t readPosition = 0;
  size_t readEnd = 0;
  uint64_t bytesBeforeBuffer = 0;  // input bytes that came before those in readAhead
  // The bits taken from the input but not yet read, from bit 63 down; the bits below them are
  // either zero or those of the bytes that follow.
  uint64_t held = 0;
  uint32_t heldBits = 0;
  bool inputEnded = false;
  bool readFailed = false;
  PayloadInspector* codeInspector = nullptr;
};

}  // namespace lzwpack

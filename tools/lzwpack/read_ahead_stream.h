#pragma once
// The tool's input: a FileStream opened for reading only, whose bit reader takes its codes from a
// large read-ahead buffer (lent to the decoder as memory) instead of asking the platform for each
// byte, and which can check what follows the end of the data.

#include <cstdint>
#include <vector>

#include "stream/file_stream.h"

namespace lzwpack {

class ReadAheadStream : public stream::FileStream {
 public:
  explicit ReadAheadStream(platform::FileSystem& files);

  // Opens the file for reading only: packing a read-only file must work.
  uint8_t Open(const WideChar* name, const WideChar* type, platform::ModuleHandle module) override;
  uint32_t ReadBits(int32_t bits) override;
  bool LendBits(codec::MemoryBits* window) override;
  void TakeBackBits(const codec::MemoryBits& window) override;

  // Bits that the decoder has consumed, from the start of the input.
  uint64_t BitsConsumed() const { return bytesBeforeBuffer * 8 + bits.bitOffset; }
  // True when the bits of the current byte that the decoder has not read are all zero.
  bool RestOfByteIsZero() const;
  // Reads the input to its end and returns how many bytes follow the current byte.
  uint64_t CountRemainingBytes();
  // All bytes of the input read so far.
  uint64_t BytesRead() const { return bytesBeforeBuffer + bits.size; }
  // The first failed read, if any (ok() when none failed).
  const platform::IoStatus& ReadFailure() const { return readFailure; }

 private:
  // Keeps the unread bytes and appends what the file has next; false when nothing was added.
  bool Refill();

  std::vector<uint8_t> readAhead;
  codec::MemoryBits bits;          // over readAhead: the bytes held and the reader's place
  uint64_t bytesBeforeBuffer = 0;  // input bytes that came before readAhead[0]
  bool inputEnded = false;
  platform::IoStatus readFailure;
};

}  // namespace lzwpack

// The bit writer: codes packed most significant bit first, whole bytes written 512 at a time.

#include "stream/file_stream.h"

namespace stream {

uint8_t FileStream::WriteBits(uint32_t code, int32_t bits) {
  uint8_t result = 1;
  if (bits <= 0) return result;
  if (bits > 32) bits = 32;
  // The bits already in bitRack, then the code's: whole bytes go to the buffer, the rest back
  // into bitRack. The result is that of writing the bits one by one.
  const int32_t written = 8 - BitsLeftInByte();
  const uint64_t codeBits = code & ((uint64_t{1} << bits) - 1);
  const uint64_t pending = (uint64_t{bitRack} >> (8 - written) << bits) | codeBits;
  int32_t pendingCount = written + bits;
  while (pendingCount >= 8) {
    pendingCount -= 8;
    bitBuffer[bitCount++] = static_cast<uint8_t>(pending >> pendingCount);
    if (bitCount == static_cast<int32_t>(sizeof bitBuffer)) {
      result = fileSystem.Write(fileHandle, bitBuffer, sizeof bitBuffer).ok() ? 1 : 0;
      bitCount = 0;
    }
  }
  bitRack = static_cast<uint8_t>((pending & ((1u << pendingCount) - 1)) << (8 - pendingCount));
  bitMask = static_cast<uint8_t>(0x80 >> pendingCount);
  return result;
}

bool FileStream::LendSpace(codec::MemoryBitWriter* space) {
  // The partial byte joins the buffer, so that the space holds every bit not yet written.
  const int32_t used = 8 - BitsLeftInByte();
  bitBuffer[bitCount] = bitRack;
  *space = codec::MemoryBitWriter{bitBuffer, sizeof bitBuffer,
                                  static_cast<size_t>(bitCount) * 8 + static_cast<size_t>(used)};
  return true;
}

void FileStream::TakeBackSpace(const codec::MemoryBitWriter& space) {
  bitCount = static_cast<int32_t>(space.bitOffset / 8);
  const size_t used = space.bitOffset % 8;
  bitRack = used == 0 ? 0 : bitBuffer[bitCount];
  bitMask = static_cast<uint8_t>(0x80u >> used);
}

uint8_t FileStream::FlushBits() {
  // Only an encoder has bit output; a decoder's bitRack holds input, never to be written.
  if (codec == nullptr || !codecEncodes) return 1;
  return WritePendingBits() ? 1 : 0;
}

bool FileStream::WritePendingBits() {
  if (bitMask != 0x80) {
    bitBuffer[bitCount++] = bitRack;
    // The partial byte is out: a later flush (Close flushes too) must not store it again.
    bitRack = 0;
    bitMask = 0x80;
  }
  if (bitCount == 0) return true;
  const bool written =
      fileSystem.Write(fileHandle, bitBuffer, static_cast<uint32_t>(bitCount)).ok();
  bitCount = 0;
  return written;
}

}  // namespace stream

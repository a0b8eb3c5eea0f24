// The bit writer: codes packed most significant bit first, whole bytes written 512 at a time.

#include "stream/file_stream.h"

uint8_t FileStream::WriteBits(uint32_t code, int32_t bits) {
  uint8_t result = 1;
  if (bits > 32) bits = 32;
  // A byte-sized chunk at a time; the result is that of writing the bits one by one.
  while (bits > 0) {
    const int32_t available = BitsLeftInByte();
    const int32_t taken = bits < available ? bits : available;
    const uint32_t chunk = (code >> (bits - taken)) & ((1u << taken) - 1);
    bitRack = static_cast<uint8_t>(bitRack | (chunk << (available - taken)));
    bits -= taken;
    if (taken < available) {
      bitMask = static_cast<uint8_t>(bitMask >> taken);
      continue;
    }
    bitBuffer[bitCount++] = bitRack;
    if (bitCount == static_cast<int32_t>(sizeof bitBuffer)) {
      result = fileSystem.Write(fileHandle, bitBuffer, sizeof bitBuffer) ? 1 : 0;
      bitCount = 0;
    }
    bitRack = 0;
    bitMask = 0x80;
  }
  return result;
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
  const bool written = fileSystem.Write(fileHandle, bitBuffer, static_cast<uint32_t>(bitCount));
  bitCount = 0;
  return written;
}

// The file bit reader: one platform read per input byte, no read-ahead.

#include "stream/file_stream.h"

uint32_t FileStream::ReadBits(int32_t bits) {
  return ReadBitsFrom(bits);
}

bool FileStream::FetchByte() {
  uint8_t byte = 0;
  uint32_t count = 0;
  fileSystem.Read(fileHandle, &byte, 1, &count);
  if (count != 1) return false;  // end of file or a failed read: bitRack keeps its byte
  bitRack = byte;
  return true;
}

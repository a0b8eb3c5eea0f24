// The file bit reader: one platform read per input byte, no read-ahead.

#include "stream/file_stream.h"

namespace stream {

uint32_t FileStream::ReadBits(int32_t bits) {
  return ReadBitsWith(bits, [this] { return FetchFileByte(); });
}

bool FileStream::FetchFileByte() {
  uint8_t byte = 0;
  uint32_t count = 0;
  fileSystem.Read(fileHandle, &byte, 1, &count);
  if (count != 1) return false;  // end of file or a failed read: bitRack keeps its byte
  bitRack = byte;
  return true;
}

}  // namespace stream

#include "tools/lzwpack/read_ahead_stream.h"

namespace lzwpack {
namespace {

constexpr size_t kReadAheadSize = 1 << 16;

// Bits still unread in the current byte when bitMask marks the next one (0x80: none, a new
// byte is fetched first).
int UnreadBitsOfByte(uint8_t bitMask) {
  if (bitMask == 0x80) return 0;
  int bits = 0;
  for (uint8_t mask = bitMask; mask != 0; mask >>= 1) ++bits;
  return bits;
}

}  // namespace

ReadAheadStream::ReadAheadStream(platform::FileSystem& files)
    : FileStream(files), readAhead(kReadAheadSize) {}

uint32_t ReadAheadStream::ReadBits(int32_t bits) {
  const uint64_t start = BitsConsumed();
  const uint32_t code = ReadBitsWith(bits, [this] { return FetchFromReadAhead(); });
  if (codeObserver != nullptr) codeObserver->OnCode({code, bits, start, inputExhausted});
  return code;
}

uint64_t ReadAheadStream::BitsConsumed() const {
  return bytesFetched * 8 - static_cast<uint64_t>(UnreadBitsOfByte(bitMask));
}

bool ReadAheadStream::RestOfByteIsZero() const {
  const int unread = UnreadBitsOfByte(bitMask);
  return (bitRack & ((1u << unread) - 1u)) == 0;
}

uint64_t ReadAheadStream::CountRemainingBytes() {
  uint64_t remaining = readEnd - readPosition;
  readPosition = readEnd;
  while (Refill()) {
    remaining += readEnd;
    readPosition = readEnd;
  }
  bytesFetched += remaining;
  return remaining;
}

bool ReadAheadStream::Refill() {
  if (inputEnded || !IsOpen()) return false;
  uint32_t count = 0;
  if (!fileSystem.Read(fileHandle, readAhead.data(), static_cast<uint32_t>(readAhead.size()),
                       &count)) {
    readFailed = true;
  }
  readPosition = 0;
  readEnd = count;
  if (count == 0) inputEnded = true;
  return count != 0;
}

bool ReadAheadStream::FetchByte() {
  return FetchFromReadAhead();
}

bool ReadAheadStream::FetchFromReadAhead() {
  if (readPosition == readEnd && !Refill()) return false;
  bitRack = readAhead[readPosition++];
  ++bytesFetched;
  return true;
}

}  // namespace lzwpack

#include "tools/lzwpack/read_ahead_stream.h"

namespace lzwpack {
namespace {

constexpr size_t kReadAheadSize = 1 << 16;

}  // namespace

ReadAheadStream::ReadAheadStream(platform::FileSystem& files)
    : FileStream(files), readAhead(kReadAheadSize) {}

uint32_t ReadAheadStream::ReadBits(int32_t bits) {
  const uint64_t wanted = static_cast<uint64_t>(bits);
  if (pendingBits < wanted) {
    if (readEnd - readPosition >= 4) {
      // Four bytes at once; what this code does not need stays in pending, unread.
      const uint8_t* next = &readAhead[readPosition];
      pending = (pending << 32) | (uint64_t{next[0]} << 24) | (uint64_t{next[1]} << 16) |
                (uint64_t{next[2]} << 8) | next[3];
      pendingBits += 32;
      readPosition += 4;
      bytesFetched += 4;
    } else {
      TakeBytesFor(wanted);
    }
  }
  pendingBits -= wanted;
  const uint32_t code =
      static_cast<uint32_t>((pending >> pendingBits) & ((uint64_t{1} << bits) - 1u));
  pending &= (uint64_t{1} << pendingBits) - 1u;
  if (codeInspector != nullptr) {
    codeInspector->OnCode({code, bits, BitsConsumed() - wanted, inputExhausted});
  }
  return code;
}

void ReadAheadStream::TakeBytesFor(uint64_t wanted) {
  while (pendingBits < wanted) {
    if (readPosition == readEnd && !Refill()) {
      // Cut short: the decoder sees inputExhausted and stops; the missing bits read as zero.
      inputExhausted = true;
      pending <<= wanted - pendingBits;
      pendingBits = wanted;
      return;
    }
    pending = (pending << 8) | readAhead[readPosition++];
    pendingBits += 8;
    ++bytesFetched;
  }
}

bool ReadAheadStream::RestOfByteIsZero() const {
  // Whole bytes in pending were taken ahead; only the unread bits of the current byte count.
  const uint64_t partial = pendingBits % 8;
  return ((pending >> (pendingBits - partial)) & ((uint64_t{1} << partial) - 1u)) == 0;
}

uint64_t ReadAheadStream::CountRemainingBytes() {
  uint64_t unread = readEnd - readPosition;
  readPosition = readEnd;
  while (Refill()) {
    unread += readEnd;
    readPosition = readEnd;
  }
  bytesFetched += unread;
  return unread + pendingBits / 8;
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

}  // namespace lzwpack

#include "tools/lzwpack/read_ahead_stream.h"

#include <cstring>

namespace lzwpack {
namespace {

constexpr size_t kReadAheadSize = 1 << 16;

}  // namespace

ReadAheadStream::ReadAheadStream(platform::FileSystem& files)
    : FileStream(files), readAhead(kReadAheadSize) {}

uint32_t ReadAheadStream::ReadBits(int32_t bits) {
  const uint32_t wanted = static_cast<uint32_t>(bits);
  if (heldBits < wanted) {
    if (readEnd - readPosition >= 8) {
      TakeEightBytes();
    } else {
      TakeBytesFor(wanted);
    }
  }
  const uint32_t code = static_cast<uint32_t>(held >> (64 - wanted));
  held <<= wanted;
  heldBits -= wanted;
  // A code past the input's end is always shown in full, so that the inspector sees the cut.
  if (codeInspector != nullptr && (inputExhausted || !codeInspector->TakeCommonCode(code))) {
    codeInspector->OnCode({code, bits, BitsConsumed() - wanted, inputExhausted});
  }
  return code;
}

inline void ReadAheadStream::TakeEightBytes() {
  uint64_t next;
  std::memcpy(&next, &readAhead[readPosition], sizeof next);
  next = __builtin_bswap64(next);  // the first byte holds the most significant bits
  held |= next >> heldBits;
  const uint32_t taken = (64 - heldBits) / 8;
  readPosition += taken;
  heldBits += taken * 8;
}

void ReadAheadStream::TakeBytesFor(uint32_t wanted) {
  held &= ~(~uint64_t{0} >> heldBits);  // from here on the bits below the held ones are zero
  while (heldBits < wanted) {
    if (readPosition == readEnd && !Refill()) {
      // Cut short: the decoder sees inputExhausted and stops; the missing bits read as zero.
      inputExhausted = true;
      heldBits = wanted;
      return;
    }
    held |= uint64_t{readAhead[readPosition++]} << (56 - heldBits);
    heldBits += 8;
  }
}

bool ReadAheadStream::RestOfByteIsZero() const {
  // Whole bytes held were taken ahead; only the unread bits of the current byte count.
  const uint32_t partial = heldBits % 8;
  return partial == 0 || (held >> (64 - partial)) == 0;
}

uint64_t ReadAheadStream::CountRemainingBytes() {
  uint64_t unread = readEnd - readPosition;
  readPosition = readEnd;
  while (Refill()) {
    unread += readEnd;
    readPosition = readEnd;
  }
  return unread + heldBits / 8;
}

bool ReadAheadStream::Refill() {
  if (inputEnded || !IsOpen()) return false;
  uint32_t count = 0;
  if (!fileSystem.Read(fileHandle, readAhead.data(), static_cast<uint32_t>(readAhead.size()),
                       &count)) {
    readFailed = true;
  }
  bytesBeforeBuffer += readEnd;
  readPosition = 0;
  readEnd = count;
  if (count == 0) inputEnded = true;
  return count != 0;
}

}  // namespace lzwpack

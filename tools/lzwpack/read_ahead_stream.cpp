#include "tools/lzwpack/read_ahead_stream.h"

namespace lzwpack {
namespace {

constexpr size_t kReadAheadSize = 1 << 16;

}  // namespace

ReadAheadStream::ReadAheadStream(platform::FileSystem& files)
    : FileStream(files), readAhead(kReadAheadSize) {}

uint32_t ReadAheadStream::ReadBits(int32_t bits) {
  // A byte is taken only when its first bit is needed, as the stream's own reader does.
  while (pendingBits < static_cast<uint64_t>(bits)) {
    if (readPosition == readEnd && !Refill()) {
      // Cut short: the decoder sees inputExhausted and stops; the missing bits read as zero.
      inputExhausted = true;
      pending <<= static_cast<uint64_t>(bits) - pendingBits;
      pendingBits = static_cast<uint64_t>(bits);
      break;
    }
    pending = (pending << 8) | readAhead[readPosition++];
    pendingBits += 8;
    ++bytesFetched;
  }
  pendingBits -= static_cast<uint64_t>(bits);
  const uint32_t code =
      static_cast<uint32_t>((pending >> pendingBits) & ((uint64_t{1} << bits) - 1u));
  pending &= (uint64_t{1} << pendingBits) - 1u;
  if (codeInspector != nullptr) {
    codeInspector->OnCode(
        {code, bits, BitsConsumed() - static_cast<uint64_t>(bits), inputExhausted});
  }
  return code;
}

bool ReadAheadStream::RestOfByteIsZero() const {
  return pending == 0;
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

}  // namespace lzwpack

#include "tools/lzwpack/read_ahead_stream.h"

#include <cstring>

namespace lzwpack {
namespace {

constexpr size_t kReadAheadSize = 1 << 16;

}  // namespace

ReadAheadStream::ReadAheadStream(platform::FileSystem& files)
    : FileStream(files), readAhead(kReadAheadSize) {
  bits.data = readAhead.data();
}

uint8_t ReadAheadStream::Open(const WideChar* name, const WideChar*, platform::ModuleHandle) {
  fileSystem.Open(name, platform::OpenMode::kReadOnly, &fileHandle);
  return IsOpen() ? 0 : 1;
}

uint32_t ReadAheadStream::ReadBits(int32_t count) {
  if (count > codec::MemoryBits::kWidestTake) {
    const uint32_t high = ReadBits(count - 16);
    return high << 16 | ReadBits(16);
  }
  uint32_t code = 0;
  while (!bits.Take(count, &code)) {
    if (!Refill()) {
      // Cut short: the decoder sees InputExhausted and stops; the missing bits read as zero.
      inputExhausted = true;
      bits.bitOffset = bits.size * 8;
      return 0;
    }
  }
  return code;
}

bool ReadAheadStream::LendBits(codec::MemoryBits* window) {
  *window = bits;
  return true;
}

void ReadAheadStream::TakeBackBits(const codec::MemoryBits& window) {
  bits.bitOffset = window.bitOffset;
}

bool ReadAheadStream::Refill() {
  if (inputEnded || !IsOpen()) return false;
  // The byte the reader is in, and those after it, move to the front.
  const size_t keep = bits.size - bits.bitOffset / 8;
  const size_t consumed = bits.size - keep;
  std::memmove(readAhead.data(), readAhead.data() + consumed, keep);
  bytesBeforeBuffer += consumed;
  bits.bitOffset -= consumed * 8;
  uint32_t count = 0;
  const platform::IoStatus status = fileSystem.Read(
      fileHandle, readAhead.data() + keep, static_cast<uint32_t>(readAhead.size() - keep), &count);
  if (!status.ok() && readFailure.ok()) readFailure = status;
  bits.size = keep + count;
  if (count == 0) inputEnded = true;
  return count != 0;
}

bool ReadAheadStream::RestOfByteIsZero() const {
  const size_t used = bits.bitOffset % 8;
  if (used == 0) return true;
  const uint8_t unread = static_cast<uint8_t>(0xFFu >> used);
  return (bits.data[bits.bitOffset / 8] & unread) == 0;
}

uint64_t ReadAheadStream::CountRemainingBytes() {
  const auto following = [this] { return bits.size - (bits.bitOffset + 7) / 8; };
  uint64_t counted = following();
  // Everything held is counted; the reader moves to the end of it before the next refill.
  bits.bitOffset = bits.size * 8;
  while (Refill()) {
    counted += bits.size;
    bits.bitOffset = bits.size * 8;
  }
  return counted;
}

}  // namespace lzwpack

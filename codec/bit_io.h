#pragma once
// What the codec needs of whatever it is attached to: a source of codes for the decoder and a
// sink for the encoder's codes, both most significant bit first. The streams implement them; the
// codec knows nothing of files, resources or the platform.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace codec {

// Input that lies in memory, read as codes by bit offset. This is the one reader of codes over
// bytes in memory: a module resource, or a buffer that a file is read into.
struct MemoryBits {
  static constexpr int32_t kWidestTake = 25;  // the most bits taken in one step

  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t bitOffset = 0;  // of the next bit to read, from data[0]'s most significant bit

  // Takes the next bits (1 to kWidestTake) into *code; false, taking nothing, when fewer are
  // left.
  bool Take(int32_t bits, uint32_t* code) {
    const size_t byte = bitOffset >> 3;
    if (byte + 4 <= size) {
      // One load of the four bytes that hold the code, whatever its width and place.
      uint32_t word;
      std::memcpy(&word, data + byte, sizeof word);
      word = __builtin_bswap32(word);
      *code = (word << (bitOffset & 7)) >> (32 - bits);
      bitOffset += static_cast<size_t>(bits);
      return true;
    }
    return TakeNearEnd(bits, code);
  }

  // The last few bytes, one at a time.
  bool TakeNearEnd(int32_t bits, uint32_t* code) {
    if (bitOffset + static_cast<size_t>(bits) > size * 8) return false;
    uint32_t value = 0;
    for (int32_t bit = 0; bit < bits; ++bit, ++bitOffset) {
      value = value << 1 | ((data[bitOffset >> 3] >> (7 - (bitOffset & 7))) & 1u);
    }
    *code = value;
    return true;
  }
};

// Output space in memory, written as codes by bit offset: the encoder's counterpart of
// MemoryBits. The bits of data past bitOffset are zero, so a code is put with one store.
struct MemoryBitWriter {
  uint8_t* data = nullptr;
  size_t size = 0;
  size_t bitOffset = 0;  // of the next bit to write

  // Puts the low bits (1 to 25) of code; false, putting nothing, when it would fill the space:
  // the owner of the space writes a full buffer out itself.
  bool Put(uint32_t code, int32_t bits) {
    const size_t byte = bitOffset >> 3;
    if (byte + 4 > size || bitOffset + static_cast<size_t>(bits) >= size * 8) return false;
    const uint32_t held = static_cast<uint32_t>(data[byte]) << 24;
    const uint32_t word = __builtin_bswap32(held | ((code << (32 - bits)) >> (bitOffset & 7)));
    std::memcpy(data + byte, &word, sizeof word);
    bitOffset += static_cast<size_t>(bits);
    return true;
  }
};

// Where the decoder takes its codes from.
class BitSource {
 public:
  // The next bits (1 to 32), the first as the most significant of the result.
  virtual uint32_t ReadBits(int32_t bits) = 0;
  // True once ReadBits needed more input than there was; the bits it returned then are not data.
  virtual bool InputExhausted() const = 0;
  // A source whose unread input lies in memory may lend it, so that the decoder takes its codes
  // without a call for each; it hands the window back, moved on, before any other call.
  virtual bool LendBits(MemoryBits* window) = 0;
  virtual void TakeBackBits(const MemoryBits& window) = 0;

 protected:
  ~BitSource() = default;
};

// Where the encoder puts its codes.
class BitSink {
 public:
  // Appends the low bits (1 to 32) of code; zero when an underlying write failed.
  virtual uint8_t WriteBits(uint32_t code, int32_t bits) = 0;
  // A sink that collects its output in memory may lend the free space, so that the encoder puts
  // its codes without a call for each; it hands the space back, filled, before any other call.
  virtual bool LendSpace(MemoryBitWriter* space) = 0;
  virtual void TakeBackSpace(const MemoryBitWriter& space) = 0;

 protected:
  ~BitSink() = default;
};

}  // namespace codec

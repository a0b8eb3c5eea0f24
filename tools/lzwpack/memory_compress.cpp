#include "tools/lzwpack/memory_compress.h"

#include "codec/bit_io.h"
#include "codec/lzw_codec.h"

namespace lzwpack {
namespace {

constexpr size_t kGrowth = 1 << 16;
constexpr size_t kLargestWrite = 1 << 30;  // EncodeBytes takes a 32-bit count

// The encoder's output in a vector that grows as it fills; the encoder puts its codes straight
// into it.
class GrowingOutput final : public codec::BitSink {
 public:
  uint8_t WriteBits(uint32_t code, int32_t bits) override {
    codec::MemoryBitWriter space{};
    Grow(&space);
    space.Put(code, bits);
    bitOffset = space.bitOffset;
    return 1;
  }
  bool LendSpace(codec::MemoryBitWriter* space) override {
    Grow(space);
    return true;
  }
  void TakeBackSpace(const codec::MemoryBitWriter& space) override { bitOffset = space.bitOffset; }

  std::vector<uint8_t> Finish() {
    bytes.resize((bitOffset + 7) / 8);
    return std::move(bytes);
  }

 private:
  // Room for at least kGrowth more bytes; the new bytes are zero, as the writer needs them.
  void Grow(codec::MemoryBitWriter* space) {
    if (bytes.size() < bitOffset / 8 + kGrowth) bytes.resize(bytes.size() * 2 + kGrowth);
    *space = codec::MemoryBitWriter{bytes.data(), bytes.size(), bitOffset};
  }

  std::vector<uint8_t> bytes;
  size_t bitOffset = 0;
};

}  // namespace

bool CompressInMemory(const uint8_t* plain, size_t size, std::vector<uint8_t>* stored) {
  codec::LzwCodec codec;
  if (!codec.InitEncoder()) return false;
  GrowingOutput output;
  for (size_t offset = 0; offset < size; offset += kLargestWrite) {
    const size_t length = size - offset < kLargestWrite ? size - offset : kLargestWrite;
    codec.EncodeBytes(&output, plain + offset, static_cast<int32_t>(length));
  }
  codec.EncodeByte(&output, codec::END_OF_STREAM);
  *stored = output.Finish();
  return true;
}

}  // namespace lzwpack

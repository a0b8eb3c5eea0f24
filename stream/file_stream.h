#pragma once
// FileStream: a byte stream over one file, to which an LzwCodec can be attached. With an encoder
// attached, Write compresses; with a decoder attached, Read expands. The codec moves its codes
// through the stream's WriteBits and ReadBits (it is the codec's BitSink and BitSource), so a
// derived stream can take its bits elsewhere.

#include <cstdint>

#include "codec/bit_io.h"
#include "codec/lzw_codec.h"
#include "platform/file_system.h"

namespace stream {

class FileStream : public codec::BitSource, public codec::BitSink {
 public:
  explicit FileStream(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  // Destroys an attached codec; leaves the file to its owner, who closes what it opened.
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Byte operations: non-zero on failure.
  virtual uint8_t Open(const WideChar* name, const WideChar* type, platform::ModuleHandle module);
  virtual uint8_t Create(const WideChar* name);
  virtual uint8_t Close();
  virtual uint8_t Write(const void* buffer, int32_t length);
  virtual uint8_t Read(void* buffer, int32_t length, int32_t* count);
  virtual uint32_t Seek(int32_t distance, uint32_t method);

  // Bit operations: non-zero on success for the writers; the bits read for the reader.
  virtual uint8_t FlushBits();
  uint8_t WriteBits(uint32_t code, int32_t bits) override;
  uint32_t ReadBits(int32_t bits) override;
  // True once the bit reader needed a byte and the input had none left (since AttachCodec).
  bool InputExhausted() const override { return inputExhausted; }
  // The encoder puts its codes straight into bitBuffer; the block is written when it is full.
  bool LendSpace(codec::MemoryBitWriter* space) override;
  void TakeBackSpace(const codec::MemoryBitWriter& space) override;
  // A file's bytes are not in memory: the decoder asks for every code.
  bool LendBits(codec::MemoryBits*) override { return false; }
  void TakeBackBits(const codec::MemoryBits&) override {}

  // Non-zero when a codec is attached and initialised.
  uint8_t AttachCodec(bool encode);
  void DetachCodec(bool finish);

  bool IsOpen() const { return fileHandle != platform::kInvalidFileHandle; }
  // Why and where the last decoder stopped (stop is kDecoding while it has not). Cleared by
  // AttachCodec; kept after DetachCodec, so the caller can ask once the codec is gone.
  const codec::DecodeReport& DecodeResult() const { return decodeResult; }
  bool DataDamaged() const { return decodeResult.Damaged(); }

 protected:
  // Runs the decoder for up to length bytes; shared by every stream that reads through a codec.
  void DecodeInto(uint8_t* buffer, int32_t length, int32_t* count);

  // The bit reader over bytes fetched one at a time: from the file, or from a resource near its
  // end. A fetch puts the next input byte into bitRack and returns true; when the input is
  // exhausted it returns false and leaves bitRack alone. ReadBitsWith then sets inputExhausted,
  // and the decoder stops with the input reported as cut short, instead of decoding the last
  // byte's bits again without end.
  template <typename Fetch>
  uint32_t ReadBitsWith(int32_t bits, Fetch fetch);
  bool FetchFileByte();

  // The partial byte, then the buffered bytes, to the file; afterwards nothing is pending.
  bool WritePendingBits();
  // Bits of the current byte still to be read or written: bitMask's own bit and those below it.
  int32_t BitsLeftInByte() const { return __builtin_ctz(bitMask) + 1; }

  platform::FileSystem& fileSystem;
  bool endOfData = false;
  codec::LzwCodec* codec = nullptr;
  uint8_t bitRack = 0;
  uint8_t bitMask = 0x80;
  uint8_t bitBuffer[512] = {};
  int32_t bitCount = 0;
  platform::FileHandle fileHandle = platform::kInvalidFileHandle;
  bool inputExhausted = false;
  codec::DecodeReport decodeResult;
  // The attached codec encodes; only then is there bit output for FlushBits to write.
  bool codecEncodes = false;
};

// Takes the bits a byte-sized chunk at a time; the result is that of taking them one by one.
template <typename Fetch>
uint32_t FileStream::ReadBitsWith(int32_t bits, Fetch fetch) {
  uint32_t result = 0;
  while (bits > 0) {
    if (bitMask == 0x80 && !fetch()) inputExhausted = true;
    const int32_t available = BitsLeftInByte();
    const int32_t taken = bits < available ? bits : available;
    const uint32_t chunk =
        static_cast<uint32_t>(bitRack & ((bitMask << 1) - 1)) >> (available - taken);
    result = (result << taken) | chunk;
    bits -= taken;
    bitMask = taken == available ? 0x80 : static_cast<uint8_t>(bitMask >> taken);
  }
  return result;
}

}  // namespace stream

#pragma once
// FileStream: a byte stream over one file, to which an LzwCodec can be attached. With an encoder
// attached, Write compresses; with a decoder attached, Read expands. The codec moves its codes
// through the virtual WriteBits and ReadBits, so a derived stream can take its bits elsewhere.

#include <cstdint>

#include "codec/lzw_codec.h"
#include "platform/file_system.h"

class FileStream {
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
  virtual uint8_t WriteBits(uint32_t code, int32_t bits);
  virtual uint32_t ReadBits(int32_t bits);

  // Non-zero when a codec is attached and initialised.
  uint8_t AttachCodec(bool encode);
  void DetachCodec(bool finish);

  bool IsOpen() const { return fileHandle != platform::kInvalidFileHandle; }
  // True when decoding met damaged codes, or input that ended before its END_OF_STREAM.
  bool DataDamaged() const { return dataDamaged; }

 protected:
  // Runs the decoder for up to length bytes; shared by every stream that reads through a codec.
  void DecodeInto(uint8_t* buffer, int32_t length, int32_t* count);
  // The bit reader over a byte source; FetchByte supplies the next input byte, false when the
  // input is exhausted (bitRack then keeps the byte it held).
  uint32_t ReadBitsFrom(int32_t bits);
  virtual bool FetchByte();

  platform::FileSystem& fileSystem;
  bool endOfData = false;
  LzwCodec* codec = nullptr;
  uint8_t bitRack = 0;
  uint8_t bitMask = 0x80;
  uint8_t bitBuffer[512] = {};
  int32_t bitCount = 0;
  platform::FileHandle fileHandle = platform::kInvalidFileHandle;
  bool inputExhausted = false;
  bool dataDamaged = false;
};

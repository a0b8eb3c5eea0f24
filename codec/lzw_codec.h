#pragma once
// LzwCodec: one object per attached stream, initialised either to decode the payload format one
// plain byte per call, or to encode plain bytes into it. The codec reaches its bits only through
// the stream it is attached to (FileStream::ReadBits and FileStream::WriteBits), so it knows
// nothing of files, resources or the platform.

#include <cstddef>
#include <cstdint>

#include "codec/lzw_format.h"
#include "platform/wide_text.h"

class FileStream;

// One dictionary slot. The encoder uses the slots as a hash table keyed by (parentCode,
// character); the decoder indexes them by code.
struct DictEntry {
  uint16_t code;
  uint16_t parentCode;
  uint8_t character;
};

enum DecoderState : int32_t { DECODER_RESTART = 0, DECODER_READ = 1, DECODER_EMIT = 2 };

class LzwCodec {
 public:
  LzwCodec();
  virtual ~LzwCodec();
  LzwCodec(const LzwCodec&) = delete;
  LzwCodec& operator=(const LzwCodec&) = delete;

  // The codec object is allocated without throwing: null when memory is exhausted.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  void ResetDictionary();

  bool InitDecoder();
  int32_t DecodeString(uint16_t position, uint16_t code);
  uint16_t DecodeByte(FileStream* stream);
  // Up to length plain bytes into buffer, exactly as that many DecodeByte calls would deliver
  // them, but without a call per byte while a decoded string is handed out. Returns the count;
  // *ended becomes true when END_OF_STREAM was met (and the bytes before it are delivered).
  int32_t DecodeBytes(FileStream* stream, uint8_t* buffer, int32_t length, bool* ended);

  bool InitEncoder();
  uint16_t FindSlot(uint16_t prefix, uint8_t character);
  void EncodeByte(FileStream* stream, uint16_t value);

  // True once the decoder has met a code that a well-formed payload cannot hold. Decoding then
  // ends as at END_OF_STREAM; what was decoded before stays delivered.
  bool DataDamaged() const { return dataDamaged; }

 private:
  // Ends decoding as at END_OF_STREAM and remembers why.
  uint16_t StopDamaged();

  bool encoderStarted = false;
  int32_t decoderState = DECODER_RESTART;
  uint8_t* decodeStack = nullptr;
  uint16_t prefixCode = 0;
  uint16_t nextCode = FIRST_CODE;
  int16_t codeWidth = FIRST_CODE_WIDTH;
  uint16_t widthLimit = 511;
  uint16_t currentCode = 0;
  uint16_t previousCode = 0;
  uint16_t firstByte = 0;
  uint16_t stackCount = 0;
  DictEntry* dictionary = nullptr;
  bool dataDamaged = false;
};

// Tells the user, once per process, that a codec buffer could not be allocated: a message box
// captioned "Error" on Windows, a line on standard error elsewhere. The text carries the label
// and the size, for example "X002 Alloc Failed: 210138".
void ShowAllocNotice(const WideChar* label, int32_t size);

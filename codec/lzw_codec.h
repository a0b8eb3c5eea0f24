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
  // them, but a whole string at a time where it fits (DecodeByte is this with a length of 1).
  // Returns the count; *ended becomes true when END_OF_STREAM was met (or damage, which ends
  // decoding the same way), the bytes before it being delivered. Bytes of buffer past the count
  // may have been used as scratch.
  int32_t DecodeBytes(FileStream* stream, uint8_t* buffer, int32_t length, bool* ended);

  bool InitEncoder();
  uint16_t FindSlot(uint16_t prefix, uint8_t character);
  void EncodeByte(FileStream* stream, uint16_t value);
  // Encodes length plain bytes exactly as that many EncodeByte calls would, without a call per
  // byte.
  void EncodeBytes(FileStream* stream, const uint8_t* bytes, int32_t length);

  // True once the decoder has met a code that a well-formed payload cannot hold. Decoding then
  // ends as at END_OF_STREAM; what was decoded before stays delivered.
  bool DataDamaged() const { return dataDamaged; }

 private:
  // The steps of the decoder. Each returns false when decoding ends: at END_OF_STREAM, or at a
  // code that a well-formed payload cannot hold (then dataDamaged is set).
  bool StartBlock(FileStream* stream, uint8_t* literal);
  bool DefinePendingEntry();
  bool ReadStringCode(FileStream* stream);
  bool StopDamaged();
  // Recent output, for copying a string where it last appeared instead of walking its chain.
  bool CopyFromHistory(uint8_t* target, uint32_t room, const uint8_t* callOutput,
                       uint32_t callStart, uint32_t start, int32_t length) const;
  void AppendHistory(const uint8_t* bytes, int32_t length);
  bool RebuildString(uint8_t* first, uint32_t length);
  // The encoder's lookup of the pending string (its code, and its place in the string index)
  // followed by character: when that string is known, true, and code and place become its own;
  // otherwise false, the string having been entered as nextCode.
  bool FindString(uint16_t* code, uint32_t* place, uint8_t character);
  // The encoder's step after a new string has been defined: write its prefix, then clear or
  // widen when the block or the width is full.
  void EmitDefinedString(FileStream* stream, uint16_t code, uint8_t character);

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

  // Decoder only, a speed-up that changes no result: the last plain bytes, and for each code
  // the length of its string and where in the output (counted from its start, modulo 2^32) it
  // appeared last. Without them (their allocation may fail) every string goes through the
  // decode stack.
  struct StringPlace {
    uint32_t start;
    uint32_t length;
  };
  uint8_t* history = nullptr;
  StringPlace* stringPlaces = nullptr;
  uint32_t historyFill = 0;
  uint32_t produced = 0;
  StringPlace previousPlace = {0, 0};
  StringPlace currentPlace = {0, 0};

  // Encoder only, a speed-up that changes no result: the strings of the block again, in a table
  // with a better hash and at most a quarter full, so that a lookup mostly takes one probe instead
  // of several in the dictionary. Entries of earlier blocks count as free, so a flush does not
  // clear the table. Without it (its allocation may fail) the dictionary is the index.
  uint64_t* stringIndex = nullptr;
  uint64_t indexBlock = 1;
  uint32_t prefixPlace = 0;  // where the pending string is in the index
};

// Tells the user, once per process, that a codec buffer could not be allocated: a message box
// captioned "Error" on Windows, a line on standard error elsewhere. The text carries the label
// and the size, for example "X002 Alloc Failed: 210138".
void ShowAllocNotice(const WideChar* label, int32_t size);

#pragma once
// LzwCodec: one object per attached stream, initialised either to decode the payload format one
// plain byte per call, or to encode plain bytes into it. The codec takes its codes from a
// BitSource and puts them into a BitSink (codec/bit_io.h), so it knows nothing of files,
// resources or the platform.

#include <cstddef>
#include <cstdint>

#include "codec/bit_io.h"
#include "codec/lzw_format.h"

namespace codec {

// One dictionary slot. The encoder uses the slots as a hash table keyed by (parentCode,
// character); the decoder indexes them by code.
struct DictEntry {
  uint16_t code;
  uint16_t parentCode;
  uint8_t character;
};

enum DecoderState : int32_t { DECODER_RESTART = 0, DECODER_READ = 1, DECODER_EMIT = 2 };

// Why decoding stopped. Every reason but kEndOfStream means damaged or cut-short data: a code
// that a well-formed payload cannot hold stops decoding as END_OF_STREAM would, so that no code
// ever indexes outside the dictionary or the decode stack.
enum class DecodeStop : uint8_t {
  kDecoding,        // not stopped yet
  kEndOfStream,     // END_OF_STREAM: the data is complete
  kInputEnded,      // the input ends before END_OF_STREAM
  kBadFirstCode,    // a block starts with neither a literal nor END_OF_STREAM
  kCodeAboveNext,   // a code above the next free code
  kTooWide,         // BUMP_CODE in 15 bits would make codes 16 bits wide
  kDictionaryFull,  // a code would define an entry beyond MAX_CODE: FLUSH_CODE is missing
  kStringTooLong,   // a string that does not fit the decode stack
};

// Where and why the decoder stopped, and what it read on the way.
struct DecodeReport {
  DecodeStop stop = DecodeStop::kDecoding;
  uint64_t bitOffset = 0;  // of the code that stopped decoding, counted from the first code
  uint32_t code = 0;       // that code, and the width it was read in
  int32_t width = 0;
  uint32_t nextCode = 0;  // the decoder's next free code then
  uint32_t flushes = 0;   // FLUSH_CODEs read
  int32_t widestWidth = 0;
  uint64_t bitsRead = 0;  // bits of every code read

  bool Damaged() const { return stop != DecodeStop::kDecoding && stop != DecodeStop::kEndOfStream; }
};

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
  uint16_t DecodeByte(BitSource* source);
  // Up to length plain bytes into buffer, exactly as that many DecodeByte calls would deliver
  // them, but a whole string at a time where it fits (DecodeByte is this with a length of 1).
  // Returns the count; *ended becomes true when decoding stopped (Report() says why), the bytes
  // before it being delivered. Bytes of buffer past the count may have been used as scratch.
  int32_t DecodeBytes(BitSource* source, uint8_t* buffer, int32_t length, bool* ended);
  const DecodeReport& Report() const { return report; }

  bool InitEncoder();
  uint16_t FindSlot(uint16_t prefix, uint8_t character);
  void EncodeByte(BitSink* sink, uint16_t value);
  // Encodes length plain bytes exactly as that many EncodeByte calls would, without a call per
  // byte.
  void EncodeBytes(BitSink* sink, const uint8_t* bytes, int32_t length);

 private:
  class CodeReader;
  class CodeWriter;

  // The steps of the decoder. Each returns false when decoding stops (report.stop says why).
  bool StartBlock(CodeReader& reader, uint8_t* literal);
  bool DefinePendingEntry(const CodeReader& reader);
  bool ReadStringCode(CodeReader& reader);
  // Records why decoding stopped; returns false. StopAt places it at the code read last.
  bool Stop(DecodeStop reason);
  bool StopAt(const CodeReader& reader, uint32_t code, DecodeStop reason);
  // The common case between two strings, codes taken straight from a lent window.
  int32_t DecodeRun(MemoryBits& window, uint8_t* buffer, int32_t count, int32_t length,
                    uint32_t callStart);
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
  void EmitDefinedString(CodeWriter& writer, uint16_t code, uint8_t character);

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
  DecodeReport report;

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

}  // namespace codec

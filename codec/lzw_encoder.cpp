// The encoding side of LzwCodec: plain bytes in, codes out to a BitSink.

#include <cstring>

#include "codec/codec_memory.h"
#include "codec/lzw_codec.h"
#include "platform/alloc_notice.h"

namespace codec {
namespace {

// The string index: 2^17 entries for at most 32,509 strings. A string is keyed by where its
// parent is, not by the parent's code: the slot of the parent's entry, or kIndexSlots + byte for
// a single byte. The next probe's address then follows from the slot just probed and the next
// byte, so the processor can start it before the entry has arrived and proved to hold the string.
// An entry is its block number (0 is never used, so a zeroed entry is free), its key and its code.
constexpr uint32_t kIndexBits = 17;
constexpr uint32_t kIndexSlots = 1u << kIndexBits;
constexpr uint32_t kKeyShift = 15;                                // the code in bits 0 to 14
constexpr uint32_t kBlockShift = kKeyShift + kIndexBits + 1 + 8;  // the key: parent place, byte
constexpr uint64_t kLastIndexBlock = (uint64_t{1} << (64 - kBlockShift)) - 1;

inline uint32_t LiteralPlace(uint8_t character) {
  return kIndexSlots + character;
}

// Multiplicative hashing: the top bits of the product depend on every bit of the key.
inline uint32_t IndexHome(uint32_t key) {
  return (key * 0x9E3779B1u) >> (32 - kIndexBits);
}

}  // namespace

// Puts codes into the space the sink lends, when it lends one, otherwise (and where the space is
// full) through WriteBits, whose result the encoder does not look at.
class LzwCodec::CodeWriter {
 public:
  explicit CodeWriter(BitSink* bitSink) : sink(bitSink) { Lend(); }
  ~CodeWriter() {
    if (lent) sink->TakeBackSpace(space);
  }
  CodeWriter(const CodeWriter&) = delete;
  CodeWriter& operator=(const CodeWriter&) = delete;

  void Put(uint32_t code, int32_t width) {
    if (!space.Put(code, width)) PutThroughSink(code, width);
  }

 private:
  void Lend() {
    lent = sink->LendSpace(&space);
    if (!lent) space = MemoryBitWriter{};
  }
  void PutThroughSink(uint32_t code, int32_t width) {
    if (lent) sink->TakeBackSpace(space);
    sink->WriteBits(code, width);
    Lend();
  }

  BitSink* sink;
  MemoryBitWriter space;
  bool lent = false;
};

bool LzwCodec::InitEncoder() {
  encoderStarted = false;
  dictionary = static_cast<DictEntry*>(CodecAllocate(DICTIONARY_SIZE * sizeof(DictEntry)));
  if (dictionary == nullptr) {
    platform::ShowAllocNotice(u"X001 Alloc Failed:", DICTIONARY_SIZE * sizeof(DictEntry));
    return false;
  }
  ResetDictionary();
  // Only a speed-up: without it encoding is slower, not different, so its failure is no failure.
  stringIndex = static_cast<uint64_t*>(CodecAllocate(kIndexSlots * sizeof(uint64_t)));
  if (stringIndex != nullptr) std::memset(stringIndex, 0, kIndexSlots * sizeof(uint64_t));
  indexBlock = 1;
  return true;
}

namespace {

inline uint16_t ProbeSlot(const DictEntry* slots, uint16_t prefix, uint8_t character) {
  uint16_t slot = static_cast<uint16_t>(prefix ^ (character << 7));
  const uint16_t step = slot == 0 ? 1 : static_cast<uint16_t>(DICTIONARY_SIZE - slot);
  for (;;) {
    const DictEntry& entry = slots[slot];
    // A free slot ends the probe whatever its other fields hold.
    if (entry.code == EMPTY_SLOT) return slot;
    if (entry.parentCode == prefix && entry.character == character) return slot;
    slot = slot >= step ? static_cast<uint16_t>(slot - step)
                        : static_cast<uint16_t>(slot + DICTIONARY_SIZE - step);
  }
}

}  // namespace

uint16_t LzwCodec::FindSlot(uint16_t prefix, uint8_t character) {
  return ProbeSlot(dictionary, prefix, character);
}

inline bool LzwCodec::FindString(uint16_t* code, uint32_t* place, uint8_t character) {
  if (stringIndex == nullptr) {
    DictEntry& entry = dictionary[FindSlot(*code, character)];
    if (entry.code != EMPTY_SLOT) {
      *code = entry.code;
      return true;
    }
    entry = DictEntry{nextCode, *code, character};
    return false;
  }
  const uint32_t key = *place << 8 | character;
  const uint64_t blockKey = indexBlock << (kBlockShift - kKeyShift) | key;
  for (uint32_t slot = IndexHome(key);; slot = (slot + 1) & (kIndexSlots - 1)) {
    const uint64_t entry = stringIndex[slot];
    if (entry >> kKeyShift == blockKey) {
      *code = static_cast<uint16_t>(entry & MAX_CODE);
      *place = slot;
      return true;
    }
    if (entry >> kBlockShift != indexBlock) {
      stringIndex[slot] = blockKey << kKeyShift | nextCode;
      return false;
    }
  }
}

void LzwCodec::EncodeByte(BitSink* sink, uint16_t value) {
  CodeWriter writer(sink);
  if (!encoderStarted) {
    encoderStarted = true;
    if (value == END_OF_STREAM) {
      writer.Put(END_OF_STREAM, codeWidth);
    } else {
      prefixCode = value;
      prefixPlace = LiteralPlace(static_cast<uint8_t>(value));
    }
    return;
  }
  if (value == END_OF_STREAM) {
    writer.Put(prefixCode, codeWidth);
    writer.Put(END_OF_STREAM, codeWidth);
    return;
  }
  const uint8_t character = static_cast<uint8_t>(value);
  if (!FindString(&prefixCode, &prefixPlace, character)) {
    EmitDefinedString(writer, prefixCode, character);
  }
}

void LzwCodec::EncodeBytes(BitSink* sink, const uint8_t* bytes, int32_t length) {
  int32_t index = 0;
  if (length > 0 && !encoderStarted) EncodeByte(sink, bytes[index++]);
  CodeWriter writer(sink);
  // The pending string in registers, not reloaded after each store.
  uint16_t prefix = prefixCode;
  uint32_t place = prefixPlace;
  for (; index < length; ++index) {
    const uint8_t character = bytes[index];
    if (FindString(&prefix, &place, character)) continue;
    if (nextCode < widthLimit) {
      // The common case, inline: the definition neither fills the width nor the block.
      ++nextCode;
      writer.Put(prefix, codeWidth);
    } else {
      EmitDefinedString(writer, prefix, character);
    }
    prefix = character;
    place = LiteralPlace(character);
  }
  prefixCode = prefix;
  prefixPlace = place;
}

void LzwCodec::EmitDefinedString(CodeWriter& writer, uint16_t code, uint8_t character) {
  ++nextCode;
  writer.Put(code, codeWidth);
  prefixCode = character;
  prefixPlace = LiteralPlace(character);
  // Clearing is tested before widening, so no code is ever 16 bits wide.
  if (nextCode > MAX_CODE) {
    writer.Put(FLUSH_CODE, codeWidth);
    ResetDictionary();
    // A new block number frees every entry of the index; only when the numbers run out is it
    // cleared.
    if (stringIndex != nullptr && ++indexBlock > kLastIndexBlock) {
      std::memset(stringIndex, 0, kIndexSlots * sizeof(uint64_t));
      indexBlock = 1;
    }
  } else if (nextCode > widthLimit) {
    writer.Put(BUMP_CODE, codeWidth);
    ++codeWidth;
    widthLimit = static_cast<uint16_t>(widthLimit * 2 + 1);
  }
}

}  // namespace codec

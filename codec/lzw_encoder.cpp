// The encoding side of LzwCodec: plain bytes in, codes out through the stream's WriteBits.

#include "codec/codec_memory.h"
#include "codec/lzw_codec.h"
#include "stream/file_stream.h"

bool LzwCodec::InitEncoder() {
  encoderStarted = false;
  dictionary = static_cast<DictEntry*>(CodecAllocate(DICTIONARY_SIZE * sizeof(DictEntry)));
  if (dictionary == nullptr) {
    ShowAllocNotice(u"X001 Alloc Failed:", DICTIONARY_SIZE * sizeof(DictEntry));
    return false;
  }
  ResetDictionary();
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

void LzwCodec::EncodeByte(FileStream* stream, uint16_t value) {
  if (!encoderStarted) {
    encoderStarted = true;
    if (value == END_OF_STREAM) {
      stream->WriteBits(END_OF_STREAM, codeWidth);
    } else {
      prefixCode = value;
    }
    return;
  }
  if (value == END_OF_STREAM) {
    stream->WriteBits(prefixCode, codeWidth);
    stream->WriteBits(END_OF_STREAM, codeWidth);
    return;
  }
  const uint8_t character = static_cast<uint8_t>(value);
  DictEntry& entry = dictionary[FindSlot(prefixCode, character)];
  if (entry.code != EMPTY_SLOT) {
    prefixCode = entry.code;
    return;
  }
  entry = DictEntry{nextCode, prefixCode, character};
  EmitDefinedString(stream, prefixCode, character);
}

void LzwCodec::EncodeBytes(FileStream* stream, const uint8_t* bytes, int32_t length) {
  int32_t index = 0;
  if (length > 0 && !encoderStarted) EncodeByte(stream, bytes[index++]);
  // The pending code stays in a register; the slots are reached through a local pointer, which
  // the call of WriteBits cannot change (ResetDictionary clears them in place).
  DictEntry* const slots = dictionary;
  uint16_t prefix = prefixCode;
  for (; index < length; ++index) {
    const uint8_t character = bytes[index];
    DictEntry& entry = slots[ProbeSlot(slots, prefix, character)];
    if (entry.code != EMPTY_SLOT) {
      prefix = entry.code;
      continue;
    }
    entry = DictEntry{nextCode, prefix, character};
    EmitDefinedString(stream, prefix, character);
    prefix = character;
  }
  prefixCode = prefix;
}

void LzwCodec::EmitDefinedString(FileStream* stream, uint16_t code, uint8_t character) {
  ++nextCode;
  stream->WriteBits(code, codeWidth);
  prefixCode = character;
  // Clearing is tested before widening, so no code is ever 16 bits wide.
  if (nextCode > MAX_CODE) {
    stream->WriteBits(FLUSH_CODE, codeWidth);
    ResetDictionary();
  } else if (nextCode > widthLimit) {
    stream->WriteBits(BUMP_CODE, codeWidth);
    ++codeWidth;
    widthLimit = static_cast<uint16_t>(widthLimit * 2 + 1);
  }
}

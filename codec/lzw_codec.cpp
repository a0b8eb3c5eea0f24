// The codec object and what both directions share: construction, destruction, the dictionary.

#include "codec/lzw_codec.h"

#include "codec/codec_memory.h"

namespace codec {

static_assert(sizeof(DictEntry) == 6, "the dictionary block is DICTIONARY_SIZE slots of 6 bytes");

LzwCodec::LzwCodec() = default;

// CodecFree is std::free, which ignores null, so blocks that were never allocated are skipped.
LzwCodec::~LzwCodec() {
  CodecFree(dictionary);
  dictionary = nullptr;
  CodecFree(decodeStack);
  decodeStack = nullptr;
  CodecFree(history);
  CodecFree(stringPlaces);
  CodecFree(stringIndex);
}

// Because this is noexcept and may return null, `new LzwCodec` yields null and runs no constructor
// when the gate or malloc refuses.
void* LzwCodec::operator new(size_t size) noexcept {
  return CodecAllocate(size);
}

void LzwCodec::operator delete(void* block) noexcept {
  CodecFree(block);
}

// Writes through dictionary unchecked, so it may only be called once that block is allocated.
void LzwCodec::ResetDictionary() {
  for (uint32_t slot = 0; slot < DICTIONARY_SIZE; ++slot) {
    dictionary[slot] = DictEntry{EMPTY_SLOT, 0, 0};
  }
  nextCode = FIRST_CODE;
  codeWidth = FIRST_CODE_WIDTH;
  widthLimit = 511;
}

}  // namespace codec

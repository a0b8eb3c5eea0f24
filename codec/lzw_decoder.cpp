// The decoding side of LzwCodec: codes in through the stream's ReadBits, one plain byte out per
// call. A code that a well-formed payload cannot hold, or input that runs out before its
// END_OF_STREAM, ends decoding as END_OF_STREAM would and marks the data as damaged, so that no
// code ever indexes outside the dictionary or the decode stack.

#include "codec/codec_memory.h"
#include "codec/lzw_codec.h"
#include "stream/file_stream.h"

bool LzwCodec::InitDecoder() {
  decoderState = DECODER_RESTART;
  dictionary = static_cast<DictEntry*>(CodecAllocate(DICTIONARY_SIZE * sizeof(DictEntry)));
  if (dictionary == nullptr) {
    ShowAllocNotice(u"X002 Alloc Failed:", DICTIONARY_SIZE * sizeof(DictEntry));
    return false;
  }
  ResetDictionary();
  decodeStack = static_cast<uint8_t*>(CodecAllocate(DICTIONARY_SIZE));
  if (decodeStack == nullptr) {
    ShowAllocNotice(u"X003 Alloc Failed:", DICTIONARY_SIZE);
    return false;
  }
  return true;
}

int32_t LzwCodec::DecodeString(uint16_t position, uint16_t code) {
  // The buffers in locals: stores into the stack would otherwise make the compiler reload both
  // pointers on every step of the chain.
  const DictEntry* const entries = dictionary;
  uint8_t* const stack = decodeStack;
  uint32_t at = position;
  uint32_t current = code;
  for (;;) {
    // Well-formed chains always fit (parents are below their children); anything else stops.
    if (at >= DICTIONARY_SIZE || current >= DICTIONARY_SIZE) {
      dataDamaged = true;
      return static_cast<int32_t>(at);
    }
    if (current <= 255) {
      stack[at] = static_cast<uint8_t>(current);
      return static_cast<int32_t>(at + 1);
    }
    stack[at++] = entries[current].character;
    current = entries[current].parentCode;
  }
}

uint16_t LzwCodec::StopDamaged() {
  dataDamaged = true;
  return END_OF_STREAM;
}

uint16_t LzwCodec::DecodeByte(FileStream* stream) {
  if (dataDamaged) return END_OF_STREAM;
  enum Step { kRestart, kRead, kEmit };
  Step step = decoderState == DECODER_READ   ? kRead
              : decoderState == DECODER_EMIT ? kEmit
                                             : kRestart;
  for (;;) {
    switch (step) {
      case kRestart: {
        ResetDictionary();
        previousCode = static_cast<uint16_t>(stream->ReadBits(codeWidth));
        if (stream->InputExhausted()) return StopDamaged();
        if (previousCode == END_OF_STREAM) return END_OF_STREAM;
        // A block starts with a literal; anything else would be handed out as if it were a byte.
        if (previousCode > 255) return StopDamaged();
        firstByte = previousCode;
        decoderState = DECODER_READ;
        return previousCode;
      }
      case kRead: {
        currentCode = static_cast<uint16_t>(stream->ReadBits(codeWidth));
        if (stream->InputExhausted()) return StopDamaged();
        if (currentCode == END_OF_STREAM) return END_OF_STREAM;
        if (currentCode == FLUSH_CODE) {
          step = kRestart;
          break;
        }
        if (currentCode == BUMP_CODE) {
          if (codeWidth >= MAX_CODE_WIDTH) return StopDamaged();
          ++codeWidth;
          break;
        }
        if (currentCode > nextCode) return StopDamaged();
        if (currentCode == nextCode) {
          // The code being defined right now: the previous string and its own first byte.
          decodeStack[0] = static_cast<uint8_t>(firstByte);
          stackCount = static_cast<uint16_t>(DecodeString(1, previousCode));
        } else {
          stackCount = static_cast<uint16_t>(DecodeString(0, currentCode));
        }
        if (dataDamaged) return END_OF_STREAM;
        firstByte = decodeStack[stackCount - 1];
        step = kEmit;
        break;
      }
      case kEmit: {
        if (stackCount > 0) {
          --stackCount;
          decoderState = DECODER_EMIT;
          return decodeStack[stackCount];
        }
        if (nextCode > MAX_CODE) return StopDamaged();
        dictionary[nextCode].parentCode = previousCode;
        dictionary[nextCode].character = static_cast<uint8_t>(firstByte);
        ++nextCode;
        previousCode = currentCode;
        step = kRead;
        break;
      }
    }
  }
}

int32_t LzwCodec::DecodeBytes(FileStream* stream, uint8_t* buffer, int32_t length, bool* ended) {
  int32_t count = 0;
  while (count < length) {
    if (decoderState == DECODER_EMIT && stackCount > 0) {
      // The rest of the current string, as DecodeByte would hand it out byte by byte.
      // In locals, so that each byte stored does not force stackCount through memory.
      const uint8_t* const stack = decodeStack;
      const int32_t left = stackCount;
      const int32_t run = length - count < left ? length - count : left;
      uint8_t* const out = buffer + count;
      for (int32_t i = 0; i < run; ++i) out[i] = stack[left - 1 - i];
      count += run;
      stackCount = static_cast<uint16_t>(left - run);
      continue;
    }
    const uint16_t value = DecodeByte(stream);
    if (value == END_OF_STREAM) {
      *ended = true;
      break;
    }
    buffer[count++] = static_cast<uint8_t>(value);
  }
  return count;
}

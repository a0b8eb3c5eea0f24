// The decoding side of LzwCodec: codes in from a BitSource, plain bytes out. A code that a
// well-formed payload cannot hold, or input that runs out before its END_OF_STREAM, stops
// decoding as END_OF_STREAM would, and the report says why and where; these are the only rules by
// which anything in the project judges a payload damaged.
//
// Beside the dictionary the decoder keeps, for each code, the length of its string and where it
// appeared last in the output. With them a string that fits into the caller's buffer goes there
// directly instead of through the decode stack: copied from its last appearance when that is
// still in the recent output, otherwise rebuilt from its chain, last byte first.

#include <cstring>

#include "codec/codec_memory.h"
#include "codec/lzw_codec.h"
#include "platform/alloc_notice.h"

namespace codec {
namespace {

// The recent output kept for copying (the buffer holds twice this, to slide it rarely).
constexpr uint32_t kHistoryWindow = 1u << 17;

// Room that CopyString may write and read past a string: most strings are a few bytes long,
// and one fixed 16-byte move is cheaper than a loop whose length the processor cannot predict.
constexpr uint32_t kCopySlack = 16;

// Copies size bytes to target, whose room bytes after it are scratch; source, at least size
// bytes before target, must be readable for kCopySlack bytes, and may reach into that scratch,
// hence the staging copy.
inline void CopyString(uint8_t* target, const uint8_t* source, uint32_t size, uint32_t room) {
  if (size > kCopySlack || room < kCopySlack) {
    std::memcpy(target, source, size);
    return;
  }
  uint8_t staged[kCopySlack];
  std::memcpy(staged, source, kCopySlack);
  std::memcpy(target, staged, kCopySlack);
}

}  // namespace

// Takes codes from the source: inline from the window of memory it lends, when it lends one,
// otherwise (and at the window's end, where a code may straddle two windows) through ReadBits.
class LzwCodec::CodeReader {
 public:
  CodeReader(BitSource* bitSource, DecodeReport* decodeReport)
      : source(bitSource), report(decodeReport) {
    lent = source->LendBits(&window);
  }
  ~CodeReader() {
    if (lent) source->TakeBackBits(window);
  }
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;

  // The next code of width bits; false when the input ended before all of its bits.
  bool Next(int32_t width, uint32_t* code) {
    report->bitsRead += static_cast<uint32_t>(width);
    if (lent && window.Take(width, code)) return true;
    if (lent) source->TakeBackBits(window);
    *code = source->ReadBits(width);
    const bool read = !source->InputExhausted();
    lent = source->LendBits(&window);
    return read;
  }

 private:
  BitSource* source;
  DecodeReport* report;
  MemoryBits window;
  bool lent = false;
};

bool LzwCodec::InitDecoder() {
  decoderState = DECODER_RESTART;
  dictionary = static_cast<DictEntry*>(CodecAllocate(DICTIONARY_SIZE * sizeof(DictEntry)));
  if (dictionary == nullptr) {
    platform::ShowAllocNotice(u"X002 Alloc Failed:", DICTIONARY_SIZE * sizeof(DictEntry));
    return false;
  }
  ResetDictionary();
  decodeStack = static_cast<uint8_t*>(CodecAllocate(DICTIONARY_SIZE));
  if (decodeStack == nullptr) {
    platform::ShowAllocNotice(u"X003 Alloc Failed:", DICTIONARY_SIZE);
    return false;
  }
  // Only a speed-up: without it decoding is slower, not wrong, so its failure is no failure.
  history = static_cast<uint8_t*>(CodecAllocate(2 * kHistoryWindow + kCopySlack));
  stringPlaces = static_cast<StringPlace*>(CodecAllocate((MAX_CODE + 1) * sizeof(StringPlace)));
  if (history == nullptr || stringPlaces == nullptr) {
    CodecFree(history);
    CodecFree(stringPlaces);
    history = nullptr;
    stringPlaces = nullptr;
  }
  return true;
}

int32_t LzwCodec::DecodeString(uint16_t position, uint16_t code) {
  for (;;) {
    // Well-formed chains always fit (parents are below their children); anything else stops.
    if (position >= DICTIONARY_SIZE || code >= DICTIONARY_SIZE) {
      Stop(DecodeStop::kStringTooLong);
      return position;
    }
    if (code <= 255) {
      decodeStack[position] = static_cast<uint8_t>(code);
      return position + 1;
    }
    decodeStack[position++] = dictionary[code].character;
    code = dictionary[code].parentCode;
  }
}

bool LzwCodec::Stop(DecodeStop reason) {
  report.stop = reason;
  report.nextCode = nextCode;
  return false;
}

inline bool LzwCodec::StartBlock(CodeReader& reader, uint8_t* literal) {
  // The decoder reads no slot but those defined in the current block, below nextCode, so a new
  // block needs no clearing of all of them; InitDecoder cleared them once.
  nextCode = FIRST_CODE;
  codeWidth = FIRST_CODE_WIDTH;
  report.bitOffset = report.bitsRead;
  uint32_t code = 0;
  const bool read = reader.Next(codeWidth, &code);
  report.code = code;
  report.width = codeWidth;
  if (!read) return Stop(DecodeStop::kInputEnded);
  if (code == END_OF_STREAM) return Stop(DecodeStop::kEndOfStream);
  // A block starts with a literal; anything else would be handed out as if it were a byte.
  if (code > 255) return Stop(DecodeStop::kBadFirstCode);
  previousCode = static_cast<uint16_t>(code);
  firstByte = previousCode;
  decoderState = DECODER_READ;
  *literal = static_cast<uint8_t>(previousCode);
  return true;
}

inline bool LzwCodec::DefinePendingEntry() {
  if (nextCode > MAX_CODE) {
    // The code just read would define an entry beyond the last one.
    report.code = currentCode;
    return Stop(DecodeStop::kDictionaryFull);
  }
  DictEntry& entry = dictionary[nextCode];
  entry.parentCode = previousCode;
  entry.character = static_cast<uint8_t>(firstByte);
  // The new string is the previous one and the byte after it: it starts where that one did.
  if (stringPlaces != nullptr) {
    stringPlaces[nextCode] = StringPlace{previousPlace.start, previousPlace.length + 1};
  }
  ++nextCode;
  previousCode = currentCode;
  previousPlace = currentPlace;
  decoderState = DECODER_READ;
  return true;
}

// Reads up to the next string code (into currentCode) or FLUSH_CODE; widens on BUMP_CODE.
inline bool LzwCodec::ReadStringCode(CodeReader& reader) {
  for (;;) {
    const uint64_t codeStart = report.bitsRead;
    uint32_t code = 0;
    const bool read = reader.Next(codeWidth, &code);
    currentCode = static_cast<uint16_t>(code);
    if (!read || code == END_OF_STREAM || code == BUMP_CODE || code > nextCode) {
      report.bitOffset = codeStart;
      report.code = code;
      report.width = codeWidth;
    }
    if (!read) return Stop(DecodeStop::kInputEnded);
    if (code == END_OF_STREAM) return Stop(DecodeStop::kEndOfStream);
    if (code == BUMP_CODE) {
      if (codeWidth >= MAX_CODE_WIDTH) return Stop(DecodeStop::kTooWide);
      ++codeWidth;
      if (codeWidth > report.widestWidth) report.widestWidth = codeWidth;
      continue;
    }
    if (code == FLUSH_CODE) {
      ++report.flushes;
      return true;
    }
    if (code > nextCode) return Stop(DecodeStop::kCodeAboveNext);
    // Where the entry this code defines would lie, should that entry be one too many.
    report.bitOffset = codeStart;
    report.width = codeWidth;
    return true;
  }
}

uint16_t LzwCodec::DecodeByte(BitSource* source) {
  uint8_t byte = 0;
  bool ended = false;
  return DecodeBytes(source, &byte, 1, &ended) == 1 ? byte : END_OF_STREAM;
}

inline bool LzwCodec::CopyFromHistory(uint8_t* target, uint32_t room, const uint8_t* callOutput,
                                      uint32_t callStart, uint32_t start, int32_t length) const {
  if (history == nullptr) return false;
  const uint32_t written = static_cast<uint32_t>(target - callOutput);
  const uint32_t sinceCall = start - callStart;
  const uint32_t size = static_cast<uint32_t>(length);
  if (sinceCall < written) {
    // Earlier in this call's own output.
    if (written - sinceCall < size) return false;
    CopyString(target, callOutput + sinceCall, size, room);
    return true;
  }
  const uint32_t age = callStart - start;  // bytes between the string and this call
  if (age < size || age > historyFill) return false;
  CopyString(target, history + historyFill - age, size, room);
  return true;
}

void LzwCodec::AppendHistory(const uint8_t* bytes, int32_t length) {
  produced += static_cast<uint32_t>(length);
  if (history == nullptr) return;
  const uint32_t size = static_cast<uint32_t>(length);
  if (size >= kHistoryWindow) {
    std::memcpy(history, bytes + size - kHistoryWindow, kHistoryWindow);
    historyFill = kHistoryWindow;
    return;
  }
  if (historyFill + size > 2 * kHistoryWindow) {
    const uint32_t keep = kHistoryWindow - size;
    std::memmove(history, history + historyFill - keep, keep);
    historyFill = keep;
  }
  std::memcpy(history + historyFill, bytes, size);
  historyFill += size;
}

int32_t LzwCodec::DecodeBytes(BitSource* source, uint8_t* buffer, int32_t length, bool* ended) {
  if (report.widestWidth == 0) report.widestWidth = FIRST_CODE_WIDTH;
  CodeReader reader(source, &report);
  const uint32_t callStart = produced;
  int32_t count = 0;
  while (count < length) {
    if (report.stop != DecodeStop::kDecoding) {
      *ended = true;
      break;
    }
    if (decoderState == DECODER_EMIT && stackCount > 0) {
      // The rest of a string that did not fit before.
      int32_t run = length - count < stackCount ? length - count : stackCount;
      while (run-- > 0) buffer[count++] = decodeStack[--stackCount];
      continue;
    }
    if (decoderState != DECODER_READ && decoderState != DECODER_EMIT) {
      if (!StartBlock(reader, &buffer[count])) {
        *ended = true;
        break;
      }
      previousPlace = StringPlace{callStart + static_cast<uint32_t>(count), 1};
      ++count;
      continue;
    }
    // The previous string has been handed out in full: its entry is defined only now.
    if (decoderState == DECODER_EMIT && !DefinePendingEntry()) {
      *ended = true;
      break;
    }
    if (!ReadStringCode(reader)) {
      *ended = true;
      break;
    }
    if (currentCode == FLUSH_CODE) {
      decoderState = DECODER_RESTART;
      continue;
    }
    decoderState = DECODER_EMIT;
    stackCount = 0;
    // The code being defined right now is the previous string and its own first byte.
    const bool beingDefined = currentCode == nextCode;
    StringPlace last = {0, 1};
    if (beingDefined) {
      last = StringPlace{previousPlace.start, previousPlace.length + 1};
    } else if (currentCode > 255 && stringPlaces != nullptr) {
      last = stringPlaces[currentCode];
    }
    currentPlace = StringPlace{callStart + static_cast<uint32_t>(count), last.length};
    uint8_t* const first = buffer + count;
    if (currentCode <= 255) {
      *first = static_cast<uint8_t>(currentCode);
    } else if (stringPlaces == nullptr || last.length > static_cast<uint32_t>(length - count)) {
      // Through the decode stack, to be handed out over as many calls as it takes.
      if (beingDefined) {
        decodeStack[0] = static_cast<uint8_t>(firstByte);
        stackCount = static_cast<uint16_t>(DecodeString(1, previousCode));
      } else {
        stackCount = static_cast<uint16_t>(DecodeString(0, currentCode));
      }
      if (report.stop != DecodeStop::kDecoding) continue;
      firstByte = decodeStack[stackCount - 1];
      currentPlace.length = stackCount;
      if (!beingDefined && stringPlaces != nullptr) stringPlaces[currentCode] = currentPlace;
      continue;
    } else {
      if (!beingDefined) stringPlaces[currentCode].start = currentPlace.start;
      // When the code is being defined, the previous string is copied and its first byte ends it.
      const uint32_t copied = beingDefined ? last.length - 1 : last.length;
      const uint32_t room = static_cast<uint32_t>(length - count);
      if (CopyFromHistory(first, room, buffer, callStart, last.start, copied)) {
        if (beingDefined) first[copied] = static_cast<uint8_t>(firstByte);
      } else if (!RebuildString(first, last.length)) {
        *ended = true;
        break;
      }
    }
    firstByte = *first;
    count += static_cast<int32_t>(last.length);
  }
  AppendHistory(buffer, count);
  return count;
}

// Writes the string of currentCode (of length bytes) from its chain, last byte first. The slots
// are read through a local pointer: the byte stores could otherwise alias the field and force a
// reload per byte.
inline bool LzwCodec::RebuildString(uint8_t* first, uint32_t length) {
  const DictEntry* const slots = dictionary;
  uint8_t* last = first + length - 1;
  uint16_t code = currentCode;
  if (code == nextCode) {
    *last-- = static_cast<uint8_t>(firstByte);
    code = previousCode;
  }
  while (code > 255 && last > first) {
    *last-- = slots[code].character;
    code = slots[code].parentCode;
  }
  // A chain that does not match its length cannot come from a well-formed payload.
  if (code > 255 || last != first) return Stop(DecodeStop::kStringTooLong);
  *first = static_cast<uint8_t>(code);
  return true;
}

}  // namespace codec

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
// It counts the bits taken, so that a stop can be placed without bookkeeping per code.
class LzwCodec::CodeReader {
 public:
  CodeReader(BitSource* bitSource, DecodeReport* decodeReport)
      : source(bitSource), report(decodeReport), before(decodeReport->bitsRead) {
    Lend();
  }
  ~CodeReader() {
    report->bitsRead = Consumed();
    if (lent) source->TakeBackBits(window);
  }
  CodeReader(const CodeReader&) = delete;
  CodeReader& operator=(const CodeReader&) = delete;

  // The next code of width bits; false when the input ended before all of its bits.
  bool Next(int32_t width, uint32_t* code) {
    return window.Take(width, code) || NextFromSource(width, code);
  }
  // Bits taken so far, counted from the decoder's first code.
  uint64_t Consumed() const { return before + (window.bitOffset - lentAt); }
  // The window itself, for a loop that takes its codes directly; null when nothing is lent.
  MemoryBits* Window() { return lent ? &window : nullptr; }

 private:
  void Lend() {
    lent = source->LendBits(&window);
    if (!lent) window = MemoryBits{};
    lentAt = window.bitOffset;
  }

  bool NextFromSource(int32_t width, uint32_t* code) {
    const uint64_t codeStart = Consumed();
    if (lent) source->TakeBackBits(window);
    *code = source->ReadBits(width);
    const bool read = !source->InputExhausted();
    // Counted as a whole code even when the input ended inside it: the stop is placed at its start.
    before = codeStart + static_cast<uint32_t>(width);
    Lend();
    return read;
  }

  BitSource* source;
  DecodeReport* report;
  MemoryBits window;
  bool lent = false;
  uint64_t before;    // bits taken before the current window was lent
  size_t lentAt = 0;  // the window's offset when it was lent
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

bool LzwCodec::StopAt(const CodeReader& reader, uint32_t code, DecodeStop reason) {
  report.bitOffset = reader.Consumed() - static_cast<uint32_t>(codeWidth);
  report.code = code;
  report.width = codeWidth;
  return Stop(reason);
}

inline bool LzwCodec::StartBlock(CodeReader& reader, uint8_t* literal) {
  // The decoder reads no slot but those defined in the current block, below nextCode, so a new
  // block needs no clearing of all of them; InitDecoder cleared them once.
  nextCode = FIRST_CODE;
  codeWidth = FIRST_CODE_WIDTH;
  uint32_t code = 0;
  if (!reader.Next(codeWidth, &code)) return StopAt(reader, code, DecodeStop::kInputEnded);
  if (code == END_OF_STREAM) return StopAt(reader, code, DecodeStop::kEndOfStream);
  // A block starts with a literal; anything else would be handed out as if it were a byte.
  if (code > 255) return StopAt(reader, code, DecodeStop::kBadFirstCode);
  previousCode = static_cast<uint16_t>(code);
  firstByte = previousCode;
  decoderState = DECODER_READ;
  *literal = static_cast<uint8_t>(previousCode);
  return true;
}

inline bool LzwCodec::DefinePendingEntry(const CodeReader& reader) {
  // The code read last would define an entry beyond the last one.
  if (nextCode > MAX_CODE) return StopAt(reader, currentCode, DecodeStop::kDictionaryFull);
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
    uint32_t code = 0;
    if (!reader.Next(codeWidth, &code)) return StopAt(reader, code, DecodeStop::kInputEnded);
    currentCode = static_cast<uint16_t>(code);
    if (code == END_OF_STREAM) return StopAt(reader, code, DecodeStop::kEndOfStream);
    if (code == BUMP_CODE) {
      if (codeWidth >= MAX_CODE_WIDTH) return StopAt(reader, code, DecodeStop::kTooWide);
      ++codeWidth;
      if (codeWidth > report.widestWidth) report.widestWidth = codeWidth;
      continue;
    }
    if (code == FLUSH_CODE) {
      ++report.flushes;
      return true;
    }
    if (code > nextCode) return StopAt(reader, code, DecodeStop::kCodeAboveNext);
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

// The common case in one tight loop: between two strings, with the codes in a lent window and
// every string placed in the recent output. It leaves the codec in the state the steps below
// would have left it in, and leaves to them whatever it does not handle: a control code other
// than a widening, a code above nextCode, a string longer than the room left, the end of the
// window, a full dictionary.
inline int32_t LzwCodec::DecodeRun(MemoryBits& window, uint8_t* buffer, int32_t count,
                                   int32_t length, uint32_t callStart) {
  DictEntry* const slots = dictionary;
  StringPlace* const places = stringPlaces;
  uint32_t next = nextCode;
  int32_t width = codeWidth;
  uint32_t previous = previousCode;
  StringPlace previousAt = previousPlace;
  uint32_t current = currentCode;
  StringPlace currentAt = currentPlace;
  uint8_t first = static_cast<uint8_t>(firstByte);
  DecoderState state = DECODER_EMIT;
  for (;;) {
    // The previous string is out in full: the entry it completes is defined now.
    if (next > MAX_CODE) break;
    slots[next].parentCode = static_cast<uint16_t>(previous);
    slots[next].character = first;
    places[next] = StringPlace{previousAt.start, previousAt.length + 1};
    ++next;
    previous = current;
    previousAt = currentAt;
    state = DECODER_READ;

    uint32_t code = 0;
    size_t codeAt = window.bitOffset;
    if (!window.Take(width, &code)) break;
    while (code == BUMP_CODE && width < MAX_CODE_WIDTH) {
      ++width;
      if (width > report.widestWidth) report.widestWidth = width;
      codeAt = window.bitOffset;
      if (!window.Take(width, &code)) break;
    }
    const StringPlace last = code <= 255    ? StringPlace{0, 1}
                             : code == next ? StringPlace{previousAt.start, previousAt.length + 1}
                             : code < next  ? places[code]
                                            : StringPlace{0, 0};
    const uint32_t room = static_cast<uint32_t>(length - count);
    const bool control = code - END_OF_STREAM <= FLUSH_CODE - END_OF_STREAM;
    if (window.bitOffset == codeAt || control || last.length == 0 || last.length > room) {
      window.bitOffset = codeAt;  // the steps below read this code again
      break;
    }
    uint8_t* const target = buffer + count;
    currentAt = StringPlace{callStart + static_cast<uint32_t>(count), last.length};
    current = code;
    if (code <= 255) {
      *target = static_cast<uint8_t>(code);
    } else {
      const bool beingDefined = code == next;
      if (!beingDefined) places[code].start = currentAt.start;
      // When the code is being defined, the previous string is copied and its first byte ends it.
      const uint32_t copied = beingDefined ? last.length - 1 : last.length;
      if (CopyFromHistory(target, room, buffer, callStart, last.start,
                          static_cast<int32_t>(copied))) {
        if (beingDefined) target[copied] = first;
      } else {
        nextCode = static_cast<uint16_t>(next);
        previousCode = static_cast<uint16_t>(previous);
        currentCode = static_cast<uint16_t>(code);
        firstByte = first;
        if (!RebuildString(target, last.length)) break;
      }
    }
    first = *target;
    count += static_cast<int32_t>(last.length);
    state = DECODER_EMIT;
    if (count == length) break;
  }
  nextCode = static_cast<uint16_t>(next);
  codeWidth = static_cast<int16_t>(width);
  previousCode = static_cast<uint16_t>(previous);
  previousPlace = previousAt;
  currentCode = static_cast<uint16_t>(current);
  currentPlace = currentAt;
  firstByte = first;
  decoderState = state;
  stackCount = 0;
  return count;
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
    MemoryBits* const window = reader.Window();
    if (decoderState == DECODER_EMIT && stackCount == 0 && window != nullptr &&
        stringPlaces != nullptr) {
      count = DecodeRun(*window, buffer, count, length, callStart);
      if (count == length || report.stop != DecodeStop::kDecoding) continue;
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
    if (decoderState == DECODER_EMIT && !DefinePendingEntry(reader)) {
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

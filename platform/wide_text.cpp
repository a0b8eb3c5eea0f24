/*
 * Bounded UTF-16 helpers over terminated buffers: counting, copying and appending within a
 * capacity, and comparing a prefix of a given number of units. Copy and append report whether the
 * whole source fit.
 */
#include "platform/wide_text.h"

size_t WideLength(const WideChar* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

bool WideCopyBounded(WideChar* target, size_t capacity, const WideChar* source) {
  size_t index = 0;
  while (index + 1 < capacity && source[index] != 0) {
    target[index] = source[index];
    ++index;
  }
  target[index] = 0;
  // True only when the loop stopped at the source's terminator rather than at the capacity limit.
  return source[index] == 0;
}

bool WideAppendBounded(WideChar* target, size_t capacity, const WideChar* source) {
  const size_t used = WideLength(target);
  const size_t added = WideLength(source);
  if (used + added + 1 > capacity) return false;
  for (size_t index = 0; index <= added; ++index) target[used + index] = source[index];
  return true;
}

bool WideStartsWith(const WideChar* text, const WideChar* prefix, size_t count) {
  for (size_t index = 0; index < count; ++index) {
    if (text[index] != prefix[index]) return false;
    if (text[index] == 0) return true;  // both ended together within count
  }
  return true;
}

// UTF-8 conversions, in a file of their own so that a program that never converts (the
// bootstrapper) links none of this or of the standard library's string code.
//
// Host names are bytes, not always UTF-8. So that any name survives the trip through UTF-16, a byte
// that is not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF, and such a surrogate
// becomes that byte again.

#include <cstdint>

#include "platform/wide_text.h"

namespace {

constexpr uint32_t kStrayByteBase = 0xDC00;  // stray byte b (0x80..0xFF) stands as U+DC00 + b

}  // namespace

std::string WideToUtf8(const WideChar* text) {
  std::string result;
  for (size_t index = 0; text[index] != 0; ++index) {
    uint32_t unit = text[index];
    const uint32_t next = text[index + 1];
    if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      ++index;
    } else if (unit >= kStrayByteBase + 0x80 && unit <= kStrayByteBase + 0xFF) {
      result += static_cast<char>(unit - kStrayByteBase);
      continue;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      unit = 0xFFFD;  // any other lone surrogate has no UTF-8 form
    }
    if (unit < 0x80) {
      result += static_cast<char>(unit);
    } else if (unit < 0x800) {
      result += static_cast<char>(0xC0 | (unit >> 6));
      result += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
      result += static_cast<char>(0xE0 | (unit >> 12));
      result += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      result += static_cast<char>(0xF0 | (unit >> 18));
      result += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
      result += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return result;
}

namespace {

// Number of continuation bytes after a lead byte, or -1 when it cannot start a sequence.
int ContinuationCount(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead < 0xE0) return 1;
  if (lead >= 0xE0 && lead < 0xF0) return 2;
  if (lead >= 0xF0 && lead < 0xF5) return 3;
  return -1;
}

}  // namespace

std::u16string Utf8ToWide(const std::string& text) {
  std::u16string result;
  size_t index = 0;
  while (index < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[index]);
    const int continuations = ContinuationCount(lead);
    uint32_t point = kStrayByteBase + lead;
    size_t consumed = 1;
    if (continuations == 0) {
      point = lead;
    } else if (continuations > 0 && index + continuations < text.size()) {
      uint32_t value = lead & (0x3F >> continuations);
      bool valid = true;
      for (int k = 1; k <= continuations; ++k) {
        const unsigned char byte = static_cast<unsigned char>(text[index + k]);
        if ((byte & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        value = (value << 6) | (byte & 0x3F);
      }
      const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
      if (valid && value >= smallest[continuations] && value <= 0x10FFFF &&
          (value < 0xD800 || value >= 0xE000)) {
        point = value;
        consumed = 1 + continuations;
      }
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (point >> 10));
      result += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
      result += static_cast<char16_t>(point);
    }
    index += consumed;
  }
  return result;
}

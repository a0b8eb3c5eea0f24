#pragma once
// Numbers in messages about program images, written as their headers are usually shown.

#include <cstdint>
#include <cstdio>
#include <string>

namespace lzwpack::wrap {

inline std::string HexText(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace lzwpack::wrap

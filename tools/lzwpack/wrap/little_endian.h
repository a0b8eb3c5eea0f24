/*
 * Reads and writes 16- and 32-bit little-endian values through a raw pointer, one byte at a time,
 * so they work at any alignment and on any host byte order.
 */
#pragma once
// Little-endian fields of a PE image. The callers check the bounds.

#include <cstdint>

namespace lzwpack::wrap {

inline uint16_t Read16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// Each byte is widened to uint32_t before shifting, so the top byte's shift cannot overflow int.
inline uint32_t Read32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void Write16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void Write32(uint8_t* at, uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) at[byte] = static_cast<uint8_t>(value >> (8 * byte));
}

}  // namespace lzwpack::wrap

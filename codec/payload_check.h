#pragma once
// The check value of a stored payload: the CRC-32 of its bytes (the polynomial 0xEDB88320,
// reflected, starting from and ending with all bits inverted). It catches every single-bit
// flip and every burst of up to 32 bits; the stored size beside it catches every truncation.

#include <cstddef>
#include <cstdint>

namespace codec {

// The CRC-32 of size bytes, continuing from a previous value (0 to start).
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t previous = 0);

}  // namespace codec

// Four bytes a step through four tables of 256 entries, made on first use (they take no space in
// the program file); one table alone would take a step per byte.

#include "codec/payload_check.h"

#include <cstring>

namespace codec {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

uint32_t tables[4][256];
bool tablesMade = false;

void MakeTables() {
  for (uint32_t value = 0; value < 256; ++value) {
    uint32_t crc = value;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (kPolynomial & (0u - (crc & 1u)));
    tables[0][value] = crc;
  }
  for (uint32_t value = 0; value < 256; ++value) {
    for (int table = 1; table < 4; ++table) {
      const uint32_t previous = tables[table - 1][value];
      tables[table][value] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  tablesMade = true;
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t previous) {
  if (!tablesMade) MakeTables();
  uint32_t crc = ~previous;
  for (; size >= 4; size -= 4, bytes += 4) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);  // little-endian: the first byte is the lowest
    crc ^= word;
    crc = tables[3][crc & 0xFF] ^ tables[2][(crc >> 8) & 0xFF] ^ tables[1][(crc >> 16) & 0xFF] ^
          tables[0][crc >> 24];
  }
  for (; size > 0; --size, ++bytes) crc = (crc >> 8) ^ tables[0][(crc ^ *bytes) & 0xFF];
  return ~crc;
}

}  // namespace codec

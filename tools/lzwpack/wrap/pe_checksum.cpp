#include "tools/lzwpack/wrap/pe_checksum.h"

#include <cstring>

namespace lzwpack::wrap {
namespace {

// Sums little-endian 32-bit words; a one's-complement sum of 32-bit words folds to the same
// 16-bit result as one of 16-bit words, and this is far quicker on a large image. A uint64_t
// holds the carries of 2^32 words, more than any 32-bit image has.
uint64_t SumWords(const uint8_t* bytes, size_t size) {
  uint64_t sum = 0;
  size_t offset = 0;
  for (; offset + 4 <= size; offset += 4) {
    sum += uint64_t{bytes[offset]} | uint64_t{bytes[offset + 1]} << 8 |
           uint64_t{bytes[offset + 2]} << 16 | uint64_t{bytes[offset + 3]} << 24;
  }
  for (int shift = 0; offset < size; ++offset, shift += 8) sum += uint64_t{bytes[offset]} << shift;
  return sum;
}

uint32_t FoldTo16Bits(uint64_t sum) {
  while (sum >> 16 != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum);
}

}  // namespace

uint32_t PeHeaderChecksum(ByteView image, size_t checksumOffset) {
  // The field starts on a 4-byte boundary in every image (the optional header does), so the
  // words before and after it are summed apart and the field's own word is left out.
  const size_t fieldEnd = checksumOffset + 4 <= image.size ? checksumOffset + 4 : image.size;
  const uint64_t sum =
      SumWords(image.data, checksumOffset) + SumWords(image.data + fieldEnd, image.size - fieldEnd);
  return FoldTo16Bits(sum) + static_cast<uint32_t>(image.size);
}

}  // namespace lzwpack::wrap

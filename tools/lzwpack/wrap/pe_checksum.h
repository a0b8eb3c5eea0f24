#pragma once
// The PE header checksum: the one's-complement sum of the image's 16-bit words, with the checksum
// field itself taken as zero, folded to 16 bits, plus the file's length.

#include <cstddef>
#include <cstdint>

#include "tools/lzwpack/wrap/byte_view.h"

namespace lzwpack::wrap {

// checksumOffset: where the 4-byte field is (PeLayout::ChecksumOffset()); an even offset.
uint32_t PeHeaderChecksum(ByteView image, size_t checksumOffset);

}  // namespace lzwpack::wrap

#pragma once

#include <cstdint>

#include "stream/file_stream.h"

namespace stream {

// Expands the compressed source into the destination in blocks of 2048 bytes. Zero on success;
// non-zero when a write failed, when no decoder could be attached, or when the source's data was
// damaged or ended before END_OF_STREAM. Both streams stay open; the source's codec is detached.
uint8_t ExpandStream(FileStream* destination, FileStream* source);

}  // namespace stream

#pragma once
// Adds resources to a prebuilt 32-bit Windows program: its own resources and the added ones are
// written as a new resource section in place of the old one, and the headers that describe the
// section, the image's size and its checksum are brought up to date. The same inputs always give
// the same bytes.

#include <cstdint>
#include <vector>

#include "tools/lzwpack/wrap/byte_view.h"
#include "tools/lzwpack/wrap/resource_entry.h"
#include "tools/lzwpack/wrap/wrap_result.h"

namespace lzwpack::wrap {

// The program's resources in the order its tree lists them; their bytes are views into image.
WrapResult<std::vector<ResourceEntry>> ListResources(ByteView image);

// The new program. The added entries' bytes are read, not kept.
WrapResult<std::vector<uint8_t>> AddResources(ByteView image,
                                              const std::vector<ResourceEntry>& added);

}  // namespace lzwpack::wrap

#pragma once
// Reads the resource tree of a program (type, name and language directories, then data entries)
// into a flat list whose bytes are views into the image.

#include <vector>

#include "tools/lzwpack/wrap/byte_view.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/resource_entry.h"
#include "tools/lzwpack/wrap/wrap_result.h"

namespace lzwpack::wrap {

// In the order the tree lists them. Refuses a tree that loops, is deeper or shallower than three
// levels, has a named language, or points outside the resource section's bytes.
WrapResult<std::vector<ResourceEntry>> ReadResourceTree(ByteView image, const PeLayout& layout);

}  // namespace lzwpack::wrap

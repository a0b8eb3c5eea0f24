#pragma once
// Joins a program's own resources with the ones added to it, in the order the written tree needs.

#include <vector>

#include "tools/lzwpack/wrap/resource_entry.h"
#include "tools/lzwpack/wrap/wrap_result.h"

namespace lzwpack::wrap {

// Sorted by CompareKeys, the added names in their stored form (ToStoredForm). Refuses an added
// resource whose type, name and language are already there (names compared as Windows does), one
// that cannot be stored, and a program that lists one resource twice.
WrapResult<std::vector<ResourceEntry>> MergeResources(const std::vector<ResourceEntry>& own,
                                                      const std::vector<ResourceEntry>& added);

}  // namespace lzwpack::wrap

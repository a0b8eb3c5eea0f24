// Arbitrary bytes as the program that resources are added to: listing its resources and adding
// one must end with a result or a reason, within the input's bytes; a program that takes the new
// resource must read back with all of its own resources unchanged, the new one beside them and a
// correct header checksum, and the same input must give the same bytes again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tools/lzwpack/wrap/pe_checksum.h"
#include "tools/lzwpack/wrap/pe_layout.h"
#include "tools/lzwpack/wrap/resource_image.h"

namespace {

using lzwpack::wrap::ByteView;
using lzwpack::wrap::ResourceEntry;
using lzwpack::wrap::ResourceName;

bool SameBytes(ByteView left, ByteView right) {
  return left.size == right.size &&
         (left.size == 0 || std::memcmp(left.data, right.data, left.size) == 0);
}

bool Lists(const std::vector<ResourceEntry>& entries, const ResourceEntry& wanted) {
  return std::any_of(entries.begin(), entries.end(), [&](const ResourceEntry& entry) {
    return lzwpack::wrap::CompareKeys(entry, wanted) == 0 && SameBytes(entry.data, wanted.data);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly size bytes, so that AddressSanitizer sees any read past the input.
  const std::vector<uint8_t> input(data, data + size);
  const ByteView image(input.data(), input.size());
  const auto listed = lzwpack::wrap::ListResources(image);

  static const std::vector<uint8_t> payload = {0x80, 0x00, 'p', 'a', 'y'};
  const ResourceEntry added{ResourceName::Text(u"COMPRESSED"),
                            ResourceName::Text(u"ZIVEDERAVO.EXE"), 0x0409, ByteView(payload)};
  const auto wrapped = lzwpack::wrap::AddResources(image, {added});
  if (!wrapped.Ok()) return 0;
  if (!listed.Ok()) fuzzing::Fail("resources added to a program whose own cannot be listed");

  const std::vector<uint8_t>& program = wrapped.Value();
  const auto relisted = lzwpack::wrap::ListResources(ByteView(program));
  if (!relisted.Ok()) fuzzing::Fail("the new program's resources cannot be listed");
  if (relisted.Value().size() != listed.Value().size() + 1)
    fuzzing::Fail("resources lost or added");
  for (const ResourceEntry& own : listed.Value()) {
    if (!Lists(relisted.Value(), own))
      fuzzing::Fail("a resource of the program was lost or changed");
  }
  if (!Lists(relisted.Value(), added))
    fuzzing::Fail("the added resource is not in the new program");

  const auto layout = lzwpack::wrap::ReadPeLayout(ByteView(program));
  if (!layout.Ok()) fuzzing::Fail("the new program's headers cannot be read");
  uint32_t checksum = 0;
  std::memcpy(&checksum, &program[layout.Value().ChecksumOffset()], sizeof checksum);
  if (checksum !=
      lzwpack::wrap::PeHeaderChecksum(ByteView(program), layout.Value().ChecksumOffset())) {
    fuzzing::Fail("the header checksum is wrong");
  }

  const auto again = lzwpack::wrap::AddResources(image, {added});
  if (!again.Ok() || again.Value() != program) fuzzing::Fail("adding resources is not repeatable");
  return 0;
}

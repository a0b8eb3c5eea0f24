#pragma once
// The program the tests add resources to: linked by mingw-w64 with a dialog "INITIALIZER" and
// icon group 102 (see fixture/), so its headers and resource tree are a real linker's.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/lzwpack/wrap/tests/image_files.h"

namespace lzwpack::wrap::testing {

inline std::vector<uint8_t> FixtureProgram() {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadWholeFile(WRAP_FIXTURE, &bytes)) << "cannot read " << WRAP_FIXTURE;
  return bytes;
}

}  // namespace lzwpack::wrap::testing

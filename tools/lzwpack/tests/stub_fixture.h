#pragma once
// The bootstrapper stub the wrap tests use: a small program linked by mingw-w64 with the stub's
// dialog "INITIALIZER", icon group 102 and settings block (tools/lzwpack/wrap/tests/fixture), and
// copies of it that each lack one of the things that make it our stub.

#include <cstdint>
#include <optional>
#include <vector>

#include "bootstrap/wrap_settings.h"

namespace lzwpack::testing {

using Bytes = std::vector<uint8_t>;

Bytes StubFixture();

// The settings block of a program, when its marker is in it.
std::optional<bootstrap::WrapSettings> ReadWrapSettings(const Bytes& program);

// The stub with one byte of its marker changed.
Bytes StubWithoutSettingsBlock();
// The stub with its dialog renamed "INITIALIZEQ".
Bytes StubWithoutDialog();
// The stub with its icon group numbered 101.
Bytes StubWithoutIcon();

}  // namespace lzwpack::testing

#pragma once
// A read-only run of bytes owned by someone else: the stub image or a payload. Resources are
// carried as views so that a payload of hundreds of megabytes is copied once, into the output.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzwpack::wrap {

struct ByteView {
  const uint8_t* data = nullptr;
  size_t size = 0;

  ByteView() = default;
  ByteView(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
  explicit ByteView(const std::vector<uint8_t>& bytes) : data(bytes.data()), size(bytes.size()) {}
};

}  // namespace lzwpack::wrap

#pragma once
// Whole files as bytes, for the wrap tests and their helper program.

#include <cstdint>
#include <string>
#include <vector>

namespace lzwpack::wrap::testing {

// False when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace lzwpack::wrap::testing

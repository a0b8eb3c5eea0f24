/*
 * Reads or writes a whole file as bytes, in binary mode.
 */
#include "tools/lzwpack/wrap/tests/image_files.h"

#include <fstream>
#include <iterator>

namespace lzwpack::wrap::testing {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Reading to the end sets eof and fail, so only bad() counts as a failed read.
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream failed, and the flush result then converts to false.
  return static_cast<bool>(file.flush());
}

}  // namespace lzwpack::wrap::testing

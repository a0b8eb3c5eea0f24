#pragma once
// Files and payloads for the tool's tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lzwpack::testing {

using Bytes = std::vector<uint8_t>;

// A fresh, empty folder for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  // A path inside the folder, as UTF-8, the way a user passes it to the tool.
  std::string Path(const std::string& name) const;
  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path root;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Deterministic bytes: random over the whole byte range with a small alphabet mixed in, so that
// the dictionary both grows fast and finds repeats.
Bytes MixedBytes(size_t size, uint32_t seed);

}  // namespace lzwpack::testing

#pragma once
// Files, and runs of the tool, for the tool's tests.

#include <cstdint>
#include <string>
#include <vector>

namespace lzwpack::testing {

using Bytes = std::vector<uint8_t>;

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
bool FileExists(const std::string& path);

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// The tool's entry point with these arguments (without the program name).
RunResult RunTool(std::vector<std::string> arguments);

}  // namespace lzwpack::testing

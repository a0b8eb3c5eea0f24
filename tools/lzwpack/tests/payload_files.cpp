/*
 * Helpers that let the tests write and read files by UTF-8 path names and run the tool's entry
 * point inside the test process. RunTool collects the exit code and both output streams as
 * strings, so tests can compare messages exactly.
 */
#include "tools/lzwpack/tests/payload_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/lzwpack/tool_main.h"

namespace lzwpack::testing {

void WriteFile(const std::string& path, const Bytes& bytes) {
  // u8path treats the string as UTF-8, so test names reach the file system as written and not
  // through the locale's narrow encoding.
  std::ofstream file(std::filesystem::u8path(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(std::filesystem::u8path(path));
}

RunResult RunTool(std::vector<std::string> arguments) {
  // ToolMain expects the program name first, as in argv, and the tests leave it out.
  arguments.insert(arguments.begin(), "lzwpack");
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = ToolMain(arguments, out, err);
  return {exitCode, out.str(), err.str()};
}

}  // namespace lzwpack::testing

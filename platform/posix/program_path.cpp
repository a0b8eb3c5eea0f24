/*
 * Reads the program's path from the /proc/self/exe link; the result is empty on failure, or when
 * the path fills the 4096-byte buffer, since readlink may then have cut it short.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::u16string ProgramPath() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  return Utf8ToWide(std::string(path.data(), static_cast<size_t>(length)));
}

}  // namespace platform

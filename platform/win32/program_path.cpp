#include "platform/program_path.h"

#include <windows.h>

#include <vector>

#include "platform/win32/api_text.h"

namespace platform {

std::u16string ProgramPath() {
  // Long paths may exceed MAX_PATH: grow the buffer until the whole path fits.
  for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2) {
    std::vector<WideChar> path(capacity);
    const DWORD length = GetModuleFileNameW(nullptr, ApiText(path.data()), capacity);
    if (length == 0) return {};
    if (length < capacity) return std::u16string(path.data(), length);
  }
  return {};
}

}  // namespace platform

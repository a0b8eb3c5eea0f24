#include <iostream>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "tools/lzwpack/tool_main.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "platform/win32/api_text.h"
#endif

namespace {

// The arguments as UTF-8. On Windows they are taken in UTF-16, so that any file name works.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i) {
      arguments.push_back(WideToUtf8(platform::ProjectText(wide[i])));
    }
    LocalFree(wide);
    return arguments;
  }
#endif
  arguments.assign(argv, argv + argc);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  return lzwpack::ToolMain(Arguments(argc, argv), std::cout, std::cerr);
}

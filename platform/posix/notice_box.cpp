/*
 * Shows a notice on a POSIX host by printing it, as UTF-8, to standard error.
 */
#include <cstdio>

#include "platform/alloc_notice.h"

namespace platform {

void ShowNoticeBox(const WideChar* text) {
  std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
  std::fflush(stderr);
}

}  // namespace platform

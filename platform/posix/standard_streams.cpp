/*
 * Hands out the POSIX standard descriptors directly as file handles.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

namespace platform {

FileHandle StandardInput() {
  return STDIN_FILENO;
}

FileHandle StandardOutput() {
  return STDOUT_FILENO;
}

}  // namespace platform

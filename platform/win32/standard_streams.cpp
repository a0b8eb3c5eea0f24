#include "platform/standard_streams.h"

#include <windows.h>

namespace platform {

// The handles carry bytes as they are: no text mode lies between them and the file.
FileHandle StandardInput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

FileHandle StandardOutput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace platform

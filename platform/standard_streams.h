#pragma once
// The process's standard input and output as files of the platform's file system, for tools that
// read or write "-".

#include "platform/file_system.h"

namespace platform {

FileHandle StandardInput();
FileHandle StandardOutput();

}  // namespace platform

#pragma once
// The full path of the running program's file, for a tool that finds files installed beside it.

#include <string>

#include "platform/wide_text.h"

namespace platform {

// Empty when the platform cannot tell.
std::u16string ProgramPath();

}  // namespace platform

#pragma once
// Reads the bootstrapper's path, which it records as its install-path setting before it starts
// this program.

#include <string>

#include "platform/wide_text.h"

namespace demo {

// False when the value is missing or is not a string.
bool ReadInstallPath(std::u16string* path);

}  // namespace demo

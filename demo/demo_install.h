#pragma once
// The work of the demo setup program: find the bootstrapper through the registry, expand every
// further payload it carries into the demo folder, and log what was done.

#include <string>

#include "platform/wide_text.h"

namespace demo {

inline constexpr WideChar kDemoFolder[] = u"c:\\QuorlithDemo";
inline constexpr WideChar kLogFile[] = u"c:\\QuorlithDemo\\install.log";

// Runs the installation; false with a reason in *problem when a step failed.
bool InstallDemoFiles(const WideChar* commandLine, std::u16string* problem);

}  // namespace demo

#pragma once
// The whole tool behind main: parses the command line and runs one command.

#include <ostream>
#include <string>
#include <vector>

namespace lzwpack {

// arguments[0] is the program name; the others are UTF-8. Returns the process exit code.
int ToolMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace lzwpack

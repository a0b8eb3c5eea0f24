/*
 * Formats each failure as one line on err, naming "-" as standard input or output by direction,
 * and returns the given exit code unchanged.
 */
#include "tools/lzwpack/command_messages.h"

namespace lzwpack {

std::string DisplayName(const std::string& name, bool isOutput) {
  if (name != "-") return name;
  return isOutput ? "standard output" : "standard input";
}

int ReportFailure(std::ostream& err, const std::string& fileName, bool isOutput,
                  const std::string& reason, int exitCode) {
  err << "lzwpack: " << DisplayName(fileName, isOutput) << ": " << reason << "\n";
  return exitCode;
}

}  // namespace lzwpack

#pragma once
// How every command reports a failure: "lzwpack: FILE: reason", and the exit code to return.

#include <ostream>
#include <string>

namespace lzwpack {

// The name the user gave, or what "-" stands for.
std::string DisplayName(const std::string& name, bool isOutput);

int ReportFailure(std::ostream& err, const std::string& fileName, bool isOutput,
                  const std::string& reason, int exitCode);

}  // namespace lzwpack

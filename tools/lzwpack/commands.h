#pragma once
// The four commands of the tool. Each returns an ExitCode and writes its messages, naming the
// file and the reason, to err; verify and info write their findings to out.

#include <ostream>
#include <string>

namespace lzwpack {

struct TransformArguments {
  std::string input;   // "-" for standard input
  std::string output;  // "-" for standard output
  bool replaceExisting = false;
};

int RunCompress(const TransformArguments& arguments, std::ostream& err);
int RunExpand(const TransformArguments& arguments, std::ostream& err);
int RunVerify(const std::string& input, std::ostream& out, std::ostream& err);
int RunInfo(const std::string& input, std::ostream& out, std::ostream& err);

}  // namespace lzwpack

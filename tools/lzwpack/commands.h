#pragma once
// The commands of the tool. Each returns an ExitCode and writes its messages, naming the
// file and the reason, to err; verify and info write their findings to out.

#include <ostream>
#include <string>
#include <vector>

namespace lzwpack {

struct TransformArguments {
  std::string input;   // "-" for standard input
  std::string output;  // "-" for standard output
  bool replaceExisting = false;
};

struct WrapArguments {
  std::string setup;               // the vendor's setup program
  std::vector<std::string> files;  // further payloads, stored under their names in upper case
  std::string output;
  std::string supportAddress;  // empty: the stub's own
  std::string stub;            // empty: the one installed beside the tool
  bool replaceExisting = false;
};

int RunCompress(const TransformArguments& arguments, std::ostream& err);
int RunExpand(const TransformArguments& arguments, std::ostream& err);
int RunVerify(const std::string& input, std::ostream& out, std::ostream& err);
int RunInfo(const std::string& input, std::ostream& out, std::ostream& err);
int RunWrap(const WrapArguments& arguments, std::ostream& err);

}  // namespace lzwpack

#pragma once
// The tool's exit codes; its help text lists them for scripts that call it.

namespace lzwpack {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitDamagedInput = 1,  // the compressed input is damaged or cut short
  kExitUsage = 2,         // the command line is wrong
  kExitIoError = 3,       // a file could not be opened, read, written or put in place
};

}  // namespace lzwpack

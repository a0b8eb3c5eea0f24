#pragma once
// An interrupted command (SIGINT, SIGTERM, SIGHUP) must not leave its partial temporary file
// behind: a handler removes the file named here, then ends the process as the signal would have.
// Windows has none of these signals; there both calls do nothing.

#include <string>

namespace lzwpack {

// Holds the three signals back while alive, so that a file is never made without being named
// here (or named while someone else's); they arrive when it ends. Not nested.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
};

// The file to remove if one of the signals ends the process; empty for none. Call it while the
// signals are held back.
void RemoveOnSignal(const std::u16string& path);

}  // namespace lzwpack

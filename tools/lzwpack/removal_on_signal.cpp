#include "tools/lzwpack/removal_on_signal.h"

#ifndef _WIN32
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#endif

#include "platform/wide_text.h"

namespace lzwpack {

#ifdef _WIN32

SignalsHeldBack::SignalsHeldBack() = default;
SignalsHeldBack::~SignalsHeldBack() = default;
void RemoveOnSignal(const std::u16string&) {}

#else

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so kept in static storage and only written with the signals held back.
char pathToRemove[PATH_MAX];
sigset_t maskBeforeHolding;

void RemoveAndEnd(int signalNumber) {
  if (pathToRemove[0] != 0) unlink(pathToRemove);
  // The handler was reset to the default on entry (SA_RESETHAND), so this ends the process with
  // the signal's own status.
  raise(signalNumber);
}

void InstallHandlerOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signalNumber : kCaughtSignals) {
    struct sigaction previous {};
    sigaction(signalNumber, nullptr, &previous);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
}

sigset_t CaughtSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signalNumber : kCaughtSignals) sigaddset(&signals, signalNumber);
  return signals;
}

}  // namespace

SignalsHeldBack::SignalsHeldBack() {
  const sigset_t signals = CaughtSignals();
  sigprocmask(SIG_BLOCK, &signals, &maskBeforeHolding);
}

SignalsHeldBack::~SignalsHeldBack() {
  sigprocmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
}

void RemoveOnSignal(const std::u16string& path) {
  const std::string bytes = WideToUtf8(path.c_str());
  // A path too long for the buffer could not be removed by name anyway.
  if (bytes.size() >= sizeof pathToRemove) {
    pathToRemove[0] = 0;
    return;
  }
  std::memcpy(pathToRemove, bytes.c_str(), bytes.size() + 1);
  if (!bytes.empty()) InstallHandlerOnce();
}

#endif

}  // namespace lzwpack

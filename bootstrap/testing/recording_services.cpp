/*
 * Plays the platform services for tests: each call becomes a journal entry, and its result comes
 * from the public settings a test fills in. The launcher is a countdown that StartLauncher arms
 * and LauncherDone uses up.
 */
#include "bootstrap/testing/recording_services.h"

#include <algorithm>

namespace bootstrap::testing {

// Collects first, so a service entry lands after every file-system and registry call made before
// it.
void RecordingServices::Record(const std::string& entry) {
  journal.Collect();
  journal.Add(entry);
}

// Only the handle that CreateProgressDialog hands out is named "dialog"; when that handle is null,
// every window is "other window".
std::string RecordingServices::DialogName(WindowHandle dialog) const {
  return dialog == dialogToCreate && dialog != nullptr ? "dialog" : "other window";
}

bool RecordingServices::ClaimSingleInstance(const WideChar* mutexName) {
  Record("ClaimSingleInstance " + WideToUtf8(mutexName));
  return !anotherInstanceRuns;
}

bool RecordingServices::ModuleFileName(platform::ModuleHandle, WideChar* path, uint32_t capacity) {
  Record("ModuleFileName " + std::to_string(capacity));
  // As the kernel does: copy what fits, terminated only when the terminator fits too.
  const size_t units = std::min<size_t>(moduleFileName.size() + 1, capacity);
  std::copy_n(moduleFileName.c_str(), units, path);
  return moduleFileName.size() < capacity;
}

WindowHandle RecordingServices::CreateProgressDialog(platform::ModuleHandle module,
                                                     const WideChar* templateName) {
  Record("CreateProgressDialog " + WideToUtf8(templateName) +
         (module == platform::OwnModule() ? " in own module" : " in another module"));
  return dialogToCreate;
}

void RecordingServices::ShowDialog(WindowHandle dialog, int showCommand) {
  const char* command = showCommand == kShowCommandShow   ? "show"
                        : showCommand == kShowCommandHide ? "hide"
                                                          : "other";
  Record("ShowDialog " + DialogName(dialog) + " " + command);
}

void RecordingServices::SetDialogItemText(WindowHandle dialog, int itemId, const WideChar* text) {
  Record("SetDialogItemText " + DialogName(dialog) + " " + std::to_string(itemId) + " " +
         WideToUtf8(text));
}

void RecordingServices::DestroyDialog(WindowHandle dialog) {
  Record("DestroyDialog " + DialogName(dialog));
}

void RecordingServices::PumpMessages() {
  Record("PumpMessages");
}

void RecordingServices::Sleep(uint32_t milliseconds) {
  Record("Sleep " + std::to_string(milliseconds));
}

void RecordingServices::ShowMessage(WindowHandle owner, const WideChar* text,
                                    const WideChar* caption, uint32_t flags) {
  const std::u16string shown(text);
  // Journals only the last six units, which for a composed fatal message is its code, such as
  // INS004; the full text stays in messages.
  const std::u16string code = shown.size() >= 6 ? shown.substr(shown.size() - 6) : shown;
  Record("ShowMessage " + WideToUtf8(code.c_str()));
  messages.push_back({owner, shown, caption, flags});
}

bool RecordingServices::StartLauncher() {
  Record("StartLauncher");
  // When no thread starts, nothing is armed and onLaunch never runs.
  if (!launcherThreadStarts) return false;
  launcherRunning = true;
  pollsLeft = pollsWhileSetupRuns;
  if (onLaunch) onLaunch();
  return true;
}

// Done only after a successful StartLauncher and a spent countdown: with pollsWhileSetupRuns at 2
// the calls return false, false, then true.
bool RecordingServices::LauncherDone() {
  const bool done = launcherRunning && pollsLeft == 0;
  if (pollsLeft > 0) --pollsLeft;
  Record(std::string("LauncherDone -> ") + (done ? "true" : "false"));
  return done;
}

bool RecordingServices::LaunchFailed() {
  Record("LaunchFailed");
  return setupProgramFailsToStart;
}

}  // namespace bootstrap::testing

/*
 * Runs the expanded setup program through the shell and blocks until that process ends, either
 * directly or on a thread started by StartLaunchAndWait. It reports the outcome in two atomic
 * flags that another thread polls. launchFailed is stored before launcherDone with the default
 * sequentially consistent ordering, so a reader that sees done also sees the failure. When the
 * program cannot start, the error box is shown first, and the done flag is set only after the user
 * dismisses it.
 */
#include "bootstrap/win32/setup_launcher.h"

#include <windows.h>

#include <process.h>
#include <shellapi.h>

#include "bootstrap/bootstrap_literals.h"
#include "bootstrap/fatal_messages.h"
#include "bootstrap/win32/progress_dialog.h"
#include "bootstrap/wrap_settings.h"
#include "platform/win32/api_text.h"

namespace bootstrap {

std::atomic<bool> launcherDone{false};
std::atomic<bool> launchFailed{false};

namespace {

void __cdecl LauncherThreadEntry(void*) {
  LaunchAndWait();
}

}  // namespace

void LaunchAndWait() {
  SHELLEXECUTEINFOW launch = {};
  launch.cbSize = sizeof(launch);
  // NOCLOSEPROCESS is what fills hProcess for the wait below. DOENVSUBST expands environment
  // variables in the file name. FLAG_NO_UI keeps the shell's own error dialogs away, so the
  // message box below is the only report.
  launch.fMask =
      SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_DOENVSUBST | SEE_MASK_FLAG_NO_UI;
  launch.lpVerb = platform::ApiText(kLaunchVerb);
  launch.lpFile = platform::ApiText(kExpandedFile);
  launch.lpParameters = platform::ApiText(kLaunchParameters);
  launch.nShow = SW_SHOW;

  if (ShellExecuteExW(&launch)) {
    // The process handle is left open; it goes with the process. A launch that hands back no
    // handle returns from the wait at once.
    WaitForSingleObject(launch.hProcess, INFINITE);
  } else {
    const FatalMessage message = ComposeFatalMessage(INS007, ProgramWrapSettings().supportAddress);
    MessageBoxW(progressDialog, platform::ApiText(message.text), platform::ApiText(message.caption),
                message.flags);
    launchFailed.store(true);
  }
  launcherDone.store(true);
}

bool StartLaunchAndWait() {
  return _beginthread(LauncherThreadEntry, 0, nullptr) != static_cast<uintptr_t>(-1);
}

}  // namespace bootstrap

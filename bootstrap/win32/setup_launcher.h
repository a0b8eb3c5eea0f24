#pragma once
// The launcher thread: starts the expanded setup program through the shell and waits for it to
// end, then sets the done flag that the main thread polls.

#include <atomic>

namespace bootstrap {

// Set once, as the launcher's last action.
extern std::atomic<bool> launcherDone;
// Written before launcherDone: the setup program could not be started.
extern std::atomic<bool> launchFailed;

// The thread body. Shows INS007, owned by the progress dialog, when the program cannot be
// started; sets the done flag in either case.
void LaunchAndWait();

// Starts LaunchAndWait on a thread of its own with the default stack size; the thread's handle
// is not kept. False when no thread could be started.
bool StartLaunchAndWait();

}  // namespace bootstrap

#pragma once
// The user-interface and process services of the platform that the bootstrap sequence needs:
// the single-instance mutex, the module's file name, the progress dialog, sleeping, message
// boxes, the message pump and the launcher thread. Windows implements them with the real calls;
// tests stand in a recording implementation.

#include <cstdint>

#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace bootstrap {

using WindowHandle = void*;  // HWND

inline constexpr int kShowCommandHide = 0;  // SW_HIDE
inline constexpr int kShowCommandShow = 5;  // SW_SHOW

class BootstrapServices {
 public:
  virtual ~BootstrapServices() = default;

  // Creates the named mutex, initially owned, and keeps it until the process ends. False when it
  // cannot be created or another instance created it already.
  virtual bool ClaimSingleInstance(const WideChar* mutexName) = 0;
  // The full path of the module's file into at most capacity units. False when the whole path
  // and its terminator did not fit (the buffer then holds a cut-short, perhaps unterminated path)
  // or the name could not be had at all.
  virtual bool ModuleFileName(platform::ModuleHandle module, WideChar* path, uint32_t capacity) = 0;

  // Creates the modeless dialog from the module's template, hidden; null on failure. The handle
  // becomes the process-wide dialog that the pump and the launcher use.
  virtual WindowHandle CreateProgressDialog(platform::ModuleHandle module,
                                            const WideChar* templateName) = 0;
  virtual void ShowDialog(WindowHandle dialog, int showCommand) = 0;
  virtual void SetDialogItemText(WindowHandle dialog, int itemId, const WideChar* text) = 0;
  virtual void DestroyDialog(WindowHandle dialog) = 0;
  // Dispatches every waiting message without blocking.
  virtual void PumpMessages() = 0;

  virtual void Sleep(uint32_t milliseconds) = 0;
  // A modal message box; returns when the user has closed it.
  virtual void ShowMessage(WindowHandle owner, const WideChar* text, const WideChar* caption,
                           uint32_t flags) = 0;

  // Starts the thread that runs the setup program and waits for it; false when no thread could
  // be started.
  virtual bool StartLauncher() = 0;
  // Set once by the launcher as its last action.
  virtual bool LauncherDone() = 0;
  // Meaningful once LauncherDone(): the setup program could not be started.
  virtual bool LaunchFailed() = 0;
};

}  // namespace bootstrap

/*
 * Implements BootstrapServices with direct Win32 calls. CreateProgressDialog also stores the
 * dialog in the global progressDialog, which the launcher uses as owner of its error box;
 * DestroyDialog leaves it stored.
 */
#pragma once
// The bootstrap's platform services on Windows: the Win32 calls with the arguments the bootstrap
// sequence lays down.

#include "bootstrap/bootstrap_services.h"

namespace bootstrap {

class Win32BootstrapServices final : public BootstrapServices {
 public:
  bool ClaimSingleInstance(const WideChar* mutexName) override;
  bool ModuleFileName(platform::ModuleHandle module, WideChar* path, uint32_t capacity) override;
  WindowHandle CreateProgressDialog(platform::ModuleHandle module,
                                    const WideChar* templateName) override;
  void ShowDialog(WindowHandle dialog, int showCommand) override;
  void SetDialogItemText(WindowHandle dialog, int itemId, const WideChar* text) override;
  void DestroyDialog(WindowHandle dialog) override;
  void PumpMessages() override;
  void Sleep(uint32_t milliseconds) override;
  void ShowMessage(WindowHandle owner, const WideChar* text, const WideChar* caption,
                   uint32_t flags) override;
  // Returns once the thread starts. Callers poll LauncherDone and read LaunchFailed only after it
  // is true, since the failure flag is written first.
  bool StartLauncher() override;
  bool LauncherDone() override;
  bool LaunchFailed() override;
};

}  // namespace bootstrap

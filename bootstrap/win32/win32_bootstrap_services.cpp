#include "bootstrap/win32/win32_bootstrap_services.h"

#include <windows.h>

#include "bootstrap/win32/progress_dialog.h"
#include "bootstrap/win32/setup_launcher.h"
#include "platform/win32/api_text.h"

namespace bootstrap {
namespace {

using platform::ApiText;

HWND AsWindow(WindowHandle window) {
  return static_cast<HWND>(window);
}

}  // namespace

bool Win32BootstrapServices::ClaimSingleInstance(const WideChar* mutexName) {
  // Never released or closed: the mutex marks this instance until the process ends.
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, ApiText(mutexName));
  return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

bool Win32BootstrapServices::ModuleFileName(platform::ModuleHandle module, WideChar* path,
                                            uint32_t capacity) {
  // A path that does not fit comes back cut to the whole buffer: the length equals the capacity
  // (with ERROR_INSUFFICIENT_BUFFER on later systems, unterminated on the oldest ones). Zero is
  // a failure.
  const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), ApiText(path), capacity);
  return length != 0 && length < capacity;
}

WindowHandle Win32BootstrapServices::CreateProgressDialog(platform::ModuleHandle module,
                                                          const WideChar* templateName) {
  progressDialog = CreateDialogParamW(static_cast<HINSTANCE>(module), ApiText(templateName),
                                      nullptr, InitializerDialogProc, 0);
  return progressDialog;
}

void Win32BootstrapServices::ShowDialog(WindowHandle dialog, int showCommand) {
  ShowWindow(AsWindow(dialog), showCommand);
}

void Win32BootstrapServices::SetDialogItemText(WindowHandle dialog, int itemId,
                                               const WideChar* text) {
  SetWindowTextW(GetDlgItem(AsWindow(dialog), itemId), ApiText(text));
}

void Win32BootstrapServices::DestroyDialog(WindowHandle dialog) {
  DestroyWindow(AsWindow(dialog));
}

void Win32BootstrapServices::PumpMessages() {
  bootstrap::PumpMessages();
}

void Win32BootstrapServices::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void Win32BootstrapServices::ShowMessage(WindowHandle owner, const WideChar* text,
                                         const WideChar* caption, uint32_t flags) {
  MessageBoxW(AsWindow(owner), ApiText(text), ApiText(caption), flags);
}

bool Win32BootstrapServices::StartLauncher() {
  return StartLaunchAndWait();
}

bool Win32BootstrapServices::LauncherDone() {
  return launcherDone.load();
}

bool Win32BootstrapServices::LaunchFailed() {
  return launchFailed.load();
}

}  // namespace bootstrap

#include "bootstrap/win32/win32_bootstrap_services.h"

#include <windows.h>

#include "bootstrap/win32/progress_dialog.h"
#include "bootstrap/win32/setup_launcher.h"

namespace bootstrap {
namespace {

const wchar_t* AsApiText(const WideChar* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
HWND AsWindow(WindowHandle window) {
  return static_cast<HWND>(window);
}

}  // namespace

bool Win32BootstrapServices::ClaimSingleInstance(const WideChar* mutexName) {
  // Never released or closed: the mutex marks this instance until the process ends.
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, AsApiText(mutexName));
  return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

void Win32BootstrapServices::ModuleFileName(platform::ModuleHandle module, WideChar* path,
                                            uint32_t capacity) {
  GetModuleFileNameW(static_cast<HMODULE>(module), reinterpret_cast<wchar_t*>(path), capacity);
}

WindowHandle Win32BootstrapServices::CreateProgressDialog(platform::ModuleHandle module,
                                                          const WideChar* templateName) {
  progressDialog = CreateDialogParamW(static_cast<HINSTANCE>(module), AsApiText(templateName),
                                      nullptr, InitializerDialogProc, 0);
  return progressDialog;
}

void Win32BootstrapServices::ShowDialog(WindowHandle dialog, int showCommand) {
  ShowWindow(AsWindow(dialog), showCommand);
}

void Win32BootstrapServices::SetDialogItemText(WindowHandle dialog, int itemId,
                                               const WideChar* text) {
  SetWindowTextW(GetDlgItem(AsWindow(dialog), itemId), AsApiText(text));
}

void Win32BootstrapServices::DestroyDialog(WindowHandle dialog) {
  DestroyWindow(AsWindow(dialog));
}

bool Win32BootstrapServices::PumpMessages() {
  return bootstrap::PumpMessages();
}

void Win32BootstrapServices::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void Win32BootstrapServices::ShowMessage(WindowHandle owner, const WideChar* text,
                                         const WideChar* caption, uint32_t flags) {
  MessageBoxW(AsWindow(owner), AsApiText(text), AsApiText(caption), flags);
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
